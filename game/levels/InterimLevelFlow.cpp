/*
 * Runs customers in a loop: Start places the first, the shared result handler reports how it
 * ended, and the Next routine pauses before Exchange brings another. The position lives in
 * LevelManager's static counters, so Next advances them before the label and the template path are
 * worked out from them.
 */
#include "game/levels/InterimLevelFlow.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/tween/Tween.h"
#include "game/levels/LevelManager.h"
#include "game/play/HumanManager.h"
#include "game/play/MouseManager.h"
#include "game/play/ProgressManager.h"

namespace game {

std::string InterimLevelFlow::TemplatePath() {
  // Level 0 with leveldotNum 2 gives "Human(Next)2"; level 3 gives "Human(Next)" whatever
  // leveldotNum is.
  if (LevelManager::levelNum != 0) return "Human(Next)";
  return "Human(Next)" + std::to_string(LevelManager::leveldotNum);
}

std::string InterimLevelFlow::LevelLabel() {
  // Tested before the level number, so level 0 with leveldotNum 4 also reads "VIP".
  if (LevelManager::leveldotNum == 4) return "VIP";
  if (LevelManager::levelNum != 0) return "Level    " + std::to_string(LevelManager::levelNum);
  return "新手教程";
}

void InterimLevelFlow::Start() {
  LevelManager::resultHandler = [this](bool win) { OnResult(win); };
  if (levelText) levelText->text = LevelLabel();
  Exchange(0);
}

// The handler captures this component by raw pointer, so it must not outlive it.
void InterimLevelFlow::OnDestroy() { LevelManager::resultHandler = nullptr; }

void InterimLevelFlow::OnResult(bool win) {
  HumanManager* human = MouseManager::Instance ? MouseManager::Instance->humanManager.get() : nullptr;
  if (win && human) human->DestoryAll();
  // Out of the way of the customers sliding past; the next touch brings it back.
  if (MouseManager::Instance && MouseManager::Instance->mouseRect) MouseManager::Instance->mouseRect->SetActive(false);
  engine::log::Info(std::string("customer ") + (win ? "won" : "lost") + " at level " +
                    std::to_string(LevelManager::levelNum) + ", customer " + std::to_string(LevelManager::leveldotNum));
  StartRoutine(Next(win));
}

engine::Routine InterimLevelFlow::Next(bool win) {
  co_await engine::WaitSeconds(win ? kAfterWinSeconds : kAfterLossSeconds);
  if (win) {
    // Level 2 at 4 goes to level 3 at 0; level 2 at 1 goes to level 2 at 2. A loss skips this, so
    // the same template is chosen again.
    if (LevelManager::leveldotNum == 4) {
      ++LevelManager::levelNum;
      LevelManager::leveldotNum = 0;
    } else {
      ++LevelManager::leveldotNum;
    }
    if (levelText) levelText->text = LevelLabel();
  }
  Exchange(kExchangeSeconds);
}

void InterimLevelFlow::Exchange(float seconds) {
  if (!customers) {
    engine::log::Error("the game scene has no place for customers");
    return;
  }
  const float width = customers->size().x;
  if (engine::SceneObject* old = current_.get()) {
    // The callback needs its own reference, because current_ is pointed at the new customer before
    // this slide ends.
    engine::Ref<engine::SceneObject> leaving(old);
    engine::tween::AnchorPosX(*old, -width, seconds).SetEase(engine::Ease::InOutBack).OnComplete([leaving] {
      if (leaving) leaving->engine().Destroy(*leaving);
    });
  }
  engine::SceneObject* next = engine().Instantiate(TemplatePath(), customers.get());
  if (!next) return;
  current_ = next;
  // Behind the one leaving.
  next->SetAsFirstSibling();
  // With zero seconds the offset is left out, since the first customer has no slide to make.
  if (seconds > 0) next->SetAnchoredPosition({width, 0});
  const bool tutorial = LevelManager::levelNum == 0;
  engine::Ref<engine::SceneObject> arriving(next);
  const std::string path = next->templatePath();
  engine::tween::AnchorPosX(*next, 0, seconds).SetEase(engine::Ease::InOutQuart).OnComplete([arriving, tutorial, path] {
    ProgressManager::isOver = false;
    if (tutorial && arriving && arriving->childCount() > 1) arriving->Child(1).SetActive(true);
    engine::log::Info("customer " + path + " ready");
  });
}

}  // namespace game
