// The stand-in level flow: each result is logged and brings the next
// customer; a win moves the position on, a loss keeps it.
#include <gtest/gtest.h>

#include "engine/render/Text.h"
#include "game/levels/InterimLevelFlow.h"
#include "game/levels/LevelManager.h"
#include "tests/game/play/GameSceneFixture.h"

namespace game {
namespace {

using testing::GameScene;

// Each case builds a scene at one position, cuts every dot of one kind, lets the meter judge and
// waits for the replacement. A win at customer 4 wraps to customer 0 of the next level, as (0, 4)
// to (1, 0); a loss keeps both numbers. Only level 0 expects numbered templates, so (0, 2) expects
// "Human(Next)2" but (2, 1) plain "Human(Next)".
TEST(InterimLevelFlowTest, EachResultIsLoggedAndBringsTheNextCustomer) {
  struct Case {
    std::int32_t level, dot;
    Hair cut;  // the hair cut, all of it, before the finger lifts
    const char* logged;
    std::int32_t nextLevel, nextDot;
    const char* nextTemplate;
    const char* label;
  } const cases[] = {
      {0, 0, Hair::True, "customer won at level 0, customer 0", 0, 1, "Human(Next)1", "新手教程"},
      {0, 4, Hair::True, "customer won at level 0, customer 4", 1, 0, "Human(Next)", "Level    1"},
      {3, 3, Hair::True, "customer won at level 3, customer 3", 3, 4, "Human(Next)", "VIP"},
      {2, 1, Hair::False, "customer lost at level 2, customer 1", 2, 1, "Human(Next)", "Level    2"},
      {0, 2, Hair::False, "customer lost at level 0, customer 2", 0, 2, "Human(Next)2", "新手教程"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    ResetGameStatics();
    engine::log::SetStderr(false);
    // Set after the reset, which could otherwise overwrite the position, and before the scene that
    // starts from it.
    LevelManager::levelNum = c.level;
    LevelManager::leveldotNum = c.dot;
    engine::log::Capture log;
    GameScene s;
    // Kept for its address alone: it is compared below and not dereferenced once the customer may
    // have gone.
    HumanManager* first = &s.Customer();
    EXPECT_EQ(first->object().templatePath(), InterimLevelFlow::TemplatePath());
    EXPECT_FALSE(ProgressManager::isOver) << "the first customer stands in place at once";
    for (CollisionManager* dot : s.Dots(c.cut)) dot->OnTriggerEnter(s.Clipper());
    s.Seconds(0.6f);  // cut dots go after 0.5 s; then the meter judges
    EXPECT_TRUE(ProgressManager::isOver);
    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_FALSE(s.parts().clipper->activeSelf()) << "the clipper is out of the customers' way";
    // Both conditions are needed: a new customer may be registered while it is still sliding in,
    // and only a cleared flag says it can be cut.
    ASSERT_TRUE(s.driver().StepUntil([&] { return &s.Customer() != first && !ProgressManager::isOver; }, 300));
    EXPECT_EQ(LevelManager::levelNum, c.nextLevel);
    EXPECT_EQ(LevelManager::leveldotNum, c.nextDot);
    EXPECT_EQ(s.Customer().object().templatePath(), c.nextTemplate);
    EXPECT_EQ(s.parts().hud.levelText->Require<engine::Text>().text, c.label);
    s.Seconds(0.1f);
    EXPECT_EQ(s.parts().customers->childCount(), 1u) << "the old customer has gone";
    EXPECT_TRUE(log.Contains(std::string("customer ") + c.nextTemplate + " ready"));
  }
  engine::log::SetStderr(true);
}

}  // namespace
}  // namespace game
