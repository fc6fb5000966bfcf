#pragma once
// The clipper shop: every clipper as an entry of a two-page horizontal scroll
// view (the epic page at normalized position 0, the common page at 1), the
// page tabs, and the unlock by rewarded advertisement.
//
// Clipper k is entry k: child k of `layoutOne` (the scroll view's content),
// carrying a ShopToggle and a Toggle in the group `tg`. The locked clippers
// are `Data::mouse`; clipper 0 is never in it. The chosen clipper is not
// saved; the list is, at once, when an unlock removes a number from it.
//
// Lifecycle: the component sits on the scroll area, a child of the shop's
// root; the scene opens the shop by activating the root and CloseAllBtn
// closes it. Opening (OnActivate): the buy button's state, `isShopShow` on,
// the unlocked entries' look, the shop fades in over 0.1 s, the customer's
// animation pauses and the clipper in play hides. Closing fades the shop out
// over 0.3 s and switches the root off after 0.1 s; OnDeactivate clears
// `isShopShow` and lets the customer's animation go on. The clipper shows
// again at the next press in play. Each opening, closing and page switch is
// a "shop" line of the trace.
//
// Pages: after a drag the view settles on the common page when the pointer
// ended left of where it began, else on the epic page; every frame without a
// drag it moves a share min(1, dt x smooting) of the way there. The target is
// kept between openings, so the shop reopens on the page last shown.
//
// Unlock (BuyMouse, when the advertisement completes): `mask` covers the
// whole shop, the close button included, while up to eight highlights run
// 0.3 s apart over locked entries (each turns its entry on, which makes it
// the clipper in play). The clipper granted is drawn and removed from the
// list at the first highlight, and saved there; at the end it is turned on,
// given its unlocked look, the mask lifts and the buy button is refreshed.
//
// One advertisement at a time: the host's answers are matched by kind, not
// by request, so a second request before the first is answered would take
// the first one's answers. From a press until its advertisement completes,
// closes or fails, the buy button takes no press and shows dimmed, also
// across a closing and reopening of the shop.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/ToggleGroup.h"
#include "game/round/Round.h"

namespace game {

class ShopToggle;

class ShopPanelManager : public engine::Component {
 public:
  /// True while the shop is shown; the clipper ignores the pointer meanwhile.
  static inline bool& isShopShow = round::shopShown;

  /// Highlights an unlock shows when three or more clippers are locked.
  static constexpr int kHighlights = 8;
  /// Seconds between two highlights.
  static constexpr float kHighlightSeconds = 0.3f;
  /// Seconds of the fades of opening and closing, and until the root goes off.
  static constexpr float kOpenFade = 0.1f;
  static constexpr float kCloseFade = 0.3f;
  static constexpr float kCloseDelay = 0.1f;

  /// The two-page scroll view.
  engine::Ref<engine::ScrollView> scrollRect;
  /// Settling speed factor.
  float smooting = 4;
  /// The buy button: child 0 its image, child 1 its text label.
  engine::Ref<engine::Button> buyBtn;
  engine::Ref<engine::Button> closeBtn;
  /// The parent of every entry, in clipper order.
  engine::Ref<engine::SceneObject> layoutOne;
  /// The group of every entry's toggle.
  engine::Ref<engine::ToggleGroup> tg;
  /// Covers the shop while an unlock runs.
  engine::Ref<engine::SceneObject> mask;

  /// Listens to the scroll view's drags.
  void OnCreate() override;
  /// The opening.
  void OnActivate() override;
  /// Binds the close and buy buttons.
  void BeforeFirstTick() override;
  /// Settles the page.
  void Tick() override;
  /// The shop closed: play input and the customer's animation come back.
  void OnDeactivate() override;

  /// The scroll view's drag began.
  void OnBeginDrag(const engine::PointerEvent& e);
  /// The scroll view's drag ended: chooses the page to settle on.
  void OnEndDrag(const engine::PointerEvent& e);
  /// Page tabs.
  void ChangeToCommonShop();
  void ChangeToEpicShop();
  /// The buy button takes presses only while some clipper is locked and no
  /// advertisement it asked for is waiting for its answer.
  void CheckBuyBtn();
  /// Asks for the rewarded advertisement "skin_video"; its completion
  /// unlocks. Refused while the last one asked for has not been answered.
  void ADSShow();
  /// Starts an unlock.
  void BuyMouse();
  /// Closes the shop.
  void CloseAllBtn();
  /// Gives every unlocked entry its unlocked look.
  void Init();

  /// The page the view settles on (1: common, 0: epic).
  float target() const { return targethorizontal; }
  /// True from BuyMouse to the end of the unlock.
  bool unlocking() const { return unlocking_; }
  /// True from a press of the buy button until its advertisement is answered.
  bool adWaiting() const { return adWaiting_; }
  /// Highlights shown so far in the current (or last) unlock.
  std::int32_t highlights() const { return time; }

 private:
  ShopToggle* Entry(std::int32_t n) const;
  // The clipper whose entry is on, -1 when none is.
  std::int32_t Chosen() const;
  // The trace's line of an opening or closing: the page, the chosen clipper
  // and how many are locked.
  void TraceShop(bool open) const;
  void SetCustomerAnimation(bool enabled);
  // The buy button's advertisement has answered: the button takes presses again.
  void Answered();
  engine::Routine Highlight(std::int32_t n);
  void FinishUnlock();
  engine::Routine SwitchOff(engine::Ref<engine::SceneObject> root);

  bool isDrag = false;
  float targethorizontal = 0;
  engine::Vec2 startPoint;
  std::int32_t time = 0;
  std::int32_t lastNum = 0;
  bool unlocking_ = false;
  // A rewarded advertisement asked for by the buy button whose completion
  // may still come. A failure ends it: the bridge keeps the completion slot
  // filled after one, and another advertisement's completion must not
  // unlock. A close does not: its completion may follow it.
  bool adAsked_ = false;
  // The buy button's advertisement has had no answer yet (completion, close
  // or failure); the button waits for it.
  bool adWaiting_ = false;
};

}  // namespace game
