#pragma once
// The vibration fold-out button of the HUD's settings.
//
// A press flips `shock` (vibration on; off at every launch, never saved) and
// shows the matching icon on child 0 (a "setting" line of the trace).
// Activation is the opening: the button slides in from 100 units left of its
// resting x while fading in, over 0.7 s; OnClose slides it 100 units right of
// its resting x while fading out, and deactivates it when the fade ends.

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "game/state/Settings.h"
#include "game/ui/ICloseBtn.h"

namespace game {

class ShockSettingBtn : public engine::Component, public ICloseBtn {
 public:
  /// The vibration switch (kept in game/state, where the game manager reads it).
  static inline bool& shock = settings::shock;

  std::shared_ptr<engine::Sprite> shockOn;
  std::shared_ptr<engine::Sprite> shockOff;

  /// Seconds the opening and the closing take.
  static constexpr float kDuration = 0.7f;

  /// Takes the resting x, the icon and the button, and listens to the press.
  void OnCreate() override;
  /// The opening animation.
  void OnActivate() override;
  /// The closing animation, ending with the button's object inactive.
  void OnClose() override;

  /// The press: flips the switch and shows its icon.
  void Press();

 private:
  engine::Ref<engine::SceneObject> rect;
  float oldVectorX = 0;
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Button> btn;
};

}  // namespace game
