/*
 * Runs the clipper shop from opening to closing around three pieces of state: the page target, the
 * list of locked clippers, and the flags for a pending advertisement and a running unlock. Drags
 * and tabs only write the target; Tick moves the view towards it. A buy press goes through ADSShow
 * to the completion callback, then BuyMouse, Highlight and FinishUnlock. Highlight removes and
 * saves the granted clipper on its first pass, and later passes leave the list alone. CheckBuyBtn
 * derives the button's state from the list and `adWaiting_`, so it has to run again after either
 * changes.
 */
#include "game/ui/ShopPanelManager.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/io/Trace.h"
#include "engine/render/Graphic.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Toggle.h"
#include "game/platform/AdControl.h"
#include "game/play/HumanManager.h"
#include "game/play/MouseManager.h"
#include "game/state/Data.h"
#include "game/state/DataManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/ShopToggle.h"

namespace game {
namespace {

using engine::SceneObject;

// The drawn elements of the shop that fade with its opening and closing.
std::vector<engine::Graphic*> ShopGraphics(const SceneObject& root) { return root.GetInChildren<engine::Graphic>(); }

// The nearer page names a position between the two: 0.6 reads as common, exactly 0.5 as epic.
const char* PageName(float position) { return position > 0.5f ? "common" : "epic"; }

void TracePage(float target, const char* by) { engine::trace::Emit("shop", {{"page", PageName(target)}, {"by", by}}); }

}  // namespace

// The child index is the clipper number, so the order of the entries under `layoutOne` must not
// change. A missing `layoutOne` ends the loop at once and gives -1.
std::int32_t ShopPanelManager::Chosen() const {
  for (std::size_t i = 0; layoutOne && i < layoutOne->childCount(); ++i)
    if (auto* toggle = layoutOne->Child(i).Get<engine::Toggle>(); toggle && toggle->isOn())
      return static_cast<std::int32_t>(i);
  return -1;
}

// An opening reports the target, the page the view is heading for. A closing reports where the
// view really stands, which can differ from the target if the shop closes before the page has
// settled.
void ShopPanelManager::TraceShop(bool open) const {
  const float at = open || !scrollRect ? targethorizontal : scrollRect->horizontalNormalizedPosition();
  engine::trace::Emit("shop",
                      {{"open", open}, {"page", PageName(at)}, {"clipper", Chosen()}, {"locked", Data::mouse.Count()}});
}

void ShopPanelManager::OnCreate() {
  if (!scrollRect) {
    engine::log::Error("ShopPanelManager: no scroll view; the pages do not settle");
    return;
  }
  scrollRect->onBeginDrag.AddListener([this](const engine::PointerEvent& e) { OnBeginDrag(e); });
  scrollRect->onEndDrag.AddListener([this](const engine::PointerEvent& e) { OnEndDrag(e); });
}

void ShopPanelManager::BeforeFirstTick() {
  closeBtn->onClick.AddListener([this] { CloseAllBtn(); });
  buyBtn->onClick.AddListener([this] { ADSShow(); });
}

void ShopPanelManager::OnActivate() {
  CheckBuyBtn();
  isShopShow = true;
  Init();
  SceneObject& root = object().parent() ? *object().parent() : object();
  const SceneObject& buy = buyBtn->object();
  const engine::Graphic* buyImage = buy.childCount() > 0 ? buy.Child(0).Get<engine::Graphic>() : nullptr;
  const engine::Graphic* buyText = buy.childCount() > 1 ? buy.Child(1).Get<engine::Graphic>() : nullptr;
  // The buy button's image and label stay out of the fade: CheckBuyBtn has just set their alpha,
  // and a fade to 1 would make a dimmed button look usable.
  for (engine::Graphic* g : ShopGraphics(root))
    if (g != buyImage && g != buyText) engine::tween::Fade(*g, 1, kOpenFade);
  SetCustomerAnimation(false);
  if (MouseManager::Instance)
    if (SceneObject* clipper = MouseManager::Instance->mouseRect.get()) clipper->SetActive(false);
  TraceShop(true);
}

void ShopPanelManager::OnDeactivate() {
  TraceShop(false);
  isShopShow = false;
  isDrag = false;
  // Only a scene change can switch the shop off during an unlock (the mask
  // covers the close button); the granted clipper, already saved, still gets
  // its unlocked look.
  if (unlocking_) FinishUnlock();
  SetCustomerAnimation(true);
}

void ShopPanelManager::SetCustomerAnimation(bool enabled) {
  if (!MouseManager::Instance) return;
  HumanManager* human = MouseManager::Instance->humanManager.get();
  if (!human) return;
  if (auto* animation = human->object().GetFirstInChildren<engine::Animation>()) animation->SetEnabled(enabled);
}

void ShopPanelManager::Tick() {
  if (isDrag || !scrollRect) return;
  const float p = scrollRect->horizontalNormalizedPosition();
  // The cap at 1 prevents overshoot after a long frame. With `smooting` 4, a frame of 0.1 s covers
  // 0.4 of the remaining way (0 to 0.4, then to 0.64 for target 1), and one of 0.25 s or more
  // lands on the target.
  const float share = std::min(1.0f, engine().time().deltaTime() * smooting);
  scrollRect->SetHorizontalNormalizedPosition(p + (targethorizontal - p) * share);
}

void ShopPanelManager::OnBeginDrag(const engine::PointerEvent& e) {
  startPoint = e.position;
  isDrag = true;
}

// Only the horizontal end points count, not distance or speed. A drag that ends at the x where it
// began settles on the epic page.
void ShopPanelManager::OnEndDrag(const engine::PointerEvent& e) {
  isDrag = false;
  // A swipe to the left brings the content's right end, the common page.
  targethorizontal = e.position.x < startPoint.x ? 1.0f : 0.0f;
  TracePage(targethorizontal, "drag");
  CheckBuyBtn();
}

void ShopPanelManager::ChangeToCommonShop() {
  targethorizontal = 1;
  TracePage(targethorizontal, "tab");
  CheckBuyBtn();
}

void ShopPanelManager::ChangeToEpicShop() {
  targethorizontal = 0;
  TracePage(targethorizontal, "tab");
  CheckBuyBtn();
}

// Writes the whole colour, not just the alpha, so it also restores the image and label after the
// closing fade has taken them towards 0.
void ShopPanelManager::CheckBuyBtn() {
  const bool takes = Data::mouse.Count() > 0 && !adWaiting_;
  buyBtn->interactable = takes;
  const SceneObject& buy = buyBtn->object();
  const float alpha = takes ? 1.0f : 0.3f;
  if (buy.childCount() > 0)
    if (auto* image = buy.Child(0).Get<engine::Image>()) image->color = {1, 1, 1, alpha};
  if (buy.childCount() > 1)
    if (auto* text = buy.Child(1).Get<engine::Text>()) text->color = {0, 0, 0, alpha};
}

void ShopPanelManager::ADSShow() {
  if (adWaiting_) {
    engine::log::Info("ShopPanelManager: the last advertisement asked for has not been answered; not asking again");
    return;
  }
  // The two flags end at different times. Completion and failure clear both, but a close clears
  // only `adWaiting_`: the button is usable again while a completion arriving after the close
  // still unlocks.
  adAsked_ = true;
  adWaiting_ = true;
  // Dimmed before the request: with no host the completion comes inside it.
  CheckBuyBtn();
  AndroidControl::Callback complete(*this, [this] {
    Answered();
    if (!adAsked_) {
      engine::log::Warn("ShopPanelManager: a completion with no advertisement of the shop waiting; nothing unlocked");
      return;
    }
    // Cleared before the unlock, so a repeated completion for the same request finds nothing
    // waiting and grants nothing.
    adAsked_ = false;
    BuyMouse();
  });
  AndroidControl::Callback close(*this, [this] { Answered(); });
  AndroidControl::Callback fail(*this, [this] {
    adAsked_ = false;
    Answered();
  });
  AdControl::Instance().ShowRwAd("skin_video", std::move(complete), std::move(close), std::move(fail));
}

void ShopPanelManager::Answered() {
  if (!adWaiting_) return;
  adWaiting_ = false;
  CheckBuyBtn();
}

void ShopPanelManager::Init() {
  for (std::size_t i = 0; i < layoutOne->childCount(); ++i) {
    if (Data::mouse.Contains(static_cast<std::int32_t>(i))) continue;
    if (auto* entry = layoutOne->Child(i).Get<ShopToggle>()) entry->ChangeToggle();
  }
}

// The negative test comes before the cast, which would turn -1 into a huge index. The result is
// also null when the child has no ShopToggle, so callers test it.
ShopToggle* ShopPanelManager::Entry(std::int32_t n) const {
  if (n < 0 || static_cast<std::size_t>(n) >= layoutOne->childCount()) {
    engine::log::Error("ShopPanelManager: no shop entry for clipper " + std::to_string(n));
    return nullptr;
  }
  return layoutOne->Child(static_cast<std::size_t>(n)).Get<ShopToggle>();
}

void ShopPanelManager::BuyMouse() {
  if (unlocking_) {
    engine::log::Warn("ShopPanelManager: an unlock is already running; the second is ignored");
    return;
  }
  if (Data::mouse.Count() == 0) {
    engine::log::Warn("ShopPanelManager: every clipper is unlocked already; nothing to unlock");
    CheckBuyBtn();
    return;
  }
  // Zero is what tells Highlight that the grant is still to be made; without the reset a second
  // unlock would show highlights and grant nothing.
  time = 0;
  engine::Random& random = engine().random();
  const std::int32_t num = Data::mouse[random.Range(0, Data::mouse.Count())];
  if (!IsActiveAndEnabled()) {
    // The advertisement finished after the shop was closed: the clipper is
    // granted all the same, without the highlights nobody would see.
    engine::log::Info("ShopPanelManager: the unlock completed with the shop closed; granted without highlights");
    lastNum = Data::mouse[random.Range(0, Data::mouse.Count())];
    Data::mouse.Remove(lastNum);
    engine::trace::Emit("grant", {{"skin", lastNum}});
    DataManager::SaveGameInfo();
    FinishUnlock();
    return;
  }
  unlocking_ = true;
  if (mask) mask->SetActive(true);
  StartRoutine(Highlight(num));
}

// The count is taken before the removal and decides the length. One locked clipper gives one
// highlight and ends without a wait; two give two, as the second pass counts 1. With three or
// more, eight passes run at 0 to 2.1 s and the end comes at 2.4 s. `next` is drawn before the
// removal, so the second highlight may fall on the granted clipper.
engine::Routine ShopPanelManager::Highlight(std::int32_t n) {
  engine::Random& random = engine().random();
  for (;;) {
    if (ShopToggle* entry = Entry(n)) entry->GetToggle().SetIsOn(true);
    const std::int32_t c = Data::mouse.Count();
    if (c == 0) break;
    const std::int32_t next = Data::mouse[random.Range(0, c)];
    if (time == 0) {
      // The grant is decided and stored here; the later highlights are decoration.
      lastNum = Data::mouse[random.Range(0, c)];
      Data::mouse.Remove(lastNum);
      engine::trace::Emit("grant", {{"skin", lastNum}});
      DataManager::SaveGameInfo();
    }
    ++time;
    if (c == 1) break;
    co_await engine::WaitSeconds(kHighlightSeconds);
    if (time >= kHighlights) break;
    n = next;
  }
  FinishUnlock();
}

// Turning on the granted entry comes first, because the unlocked look goes to the last toggle the
// group reports as on. Without a group the entry gets that look from Init at the next opening.
void ShopPanelManager::FinishUnlock() {
  if (ShopToggle* entry = Entry(lastNum)) entry->GetToggle().SetIsOn(true);
  if (tg) {
    const std::vector<engine::Toggle*> on = tg->ActiveToggles();
    if (!on.empty())
      if (auto* entry = on.back()->object().Get<ShopToggle>()) entry->ChangeToggle();
  }
  if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlayUnlockMusic();
  if (mask) mask->SetActive(false);
  unlocking_ = false;
  CheckBuyBtn();
}

void ShopPanelManager::CloseAllBtn() {
  SceneObject& root = object().parent() ? *object().parent() : object();
  for (engine::Graphic* g : ShopGraphics(root)) engine::tween::Fade(*g, 0, kCloseFade);
  StartRoutine(SwitchOff(root));
}

// The root is held as a Ref and tested after the wait, since it may be gone by then. Switching it
// off also deactivates this component, which runs OnDeactivate.
engine::Routine ShopPanelManager::SwitchOff(engine::Ref<SceneObject> root) {
  // The root goes off early in the fade: the shop is gone to the eye by then,
  // and the screen behind it takes presses again without waiting the fade out.
  co_await engine::WaitSeconds(kCloseDelay);
  if (root) root->SetActive(false);
}

}  // namespace game
