#pragma once
// The HUD: the layer of menu buttons, the gold panel and the setting
// fold-outs over the play area. It does not know what each button does (the
// scene binds that); it switches the whole HUD between shown and hidden and
// lets the gold panel peek in when a coin is collected.
//
// Shown: buttons interactable, images opaque, the gold panel at `vector2`.
// Hidden: buttons unclickable, images transparent, the gold panel 0.8 screen
// widths to the right, the setting fold-outs closed. Only images under this
// component's object fade, not text labels; the gold panel lies outside it
// and slides instead, so that it peeks in whole. Every change takes 0.5 s and
// starts from the current values.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"
#include "engine/ui/Button.h"
#include "game/state/Instance.h"

namespace game {

class UIButtonMng : public engine::Component {
 public:
  static inline SingleInstance<UIButtonMng> Instance;

  engine::Ref<engine::Button> shockBtn;
  engine::Ref<engine::Button> soundBtn;
  engine::Ref<engine::SceneObject> goldPanle;
  /// The gold panel's resting anchored position, taken on creation.
  engine::Vec2 vector2;

  static constexpr float kDuration = 0.5f;

  /// Claims Instance, takes the gold panel's resting position and follows the
  /// round: shown as each customer is set up, hidden at its first cut.
  void OnCreate() override;
  void OnDestroyed() override;

  /// Shows the HUD: buttons clickable, images fade in, the gold panel returns.
  void ShowAllBtn();
  /// Hides the HUD: the gold panel slides right, buttons unclickable, images
  /// fade out; an open setting fold-out fades with it and ends inactive.
  void HideAllBtn();
  /// Brings the gold panel into view and, once there, slides it 500 units
  /// right again; nothing when it already rests at `vector2`.
  void ShowCoinPanel();

 private:
  void SetInteractable(bool interactable);
  void FadeOutSettingButton(const engine::Ref<engine::Button>& button);
};

}  // namespace game
