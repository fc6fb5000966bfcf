#pragma once
// The sound fold-out button of the HUD's settings, and the settings button's
// action.
//
// A press flips `sound` (on at every launch, never saved), passes it to the
// sound player, shows the matching icon on child 0 and writes a "setting"
// line to the trace. Activation is the opening: the button slides in from
// 100 units left of its resting x while fading in, over 0.5 s; OnClose
// slides it 100 units right of its resting x while fading out, and
// deactivates it when the fade ends.

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "game/ui/ICloseBtn.h"

namespace game {

class SoundSettingBtn : public engine::Component, public ICloseBtn {
 public:
  static inline bool sound = true;

  std::shared_ptr<engine::Sprite> soundOn;
  std::shared_ptr<engine::Sprite> soundOff;

  /// Seconds the opening and the closing take.
  static constexpr float kDuration = 0.5f;

  /// Takes the resting x, the icon and the button, and listens to the press.
  void OnCreate() override;
  /// The opening animation.
  void OnActivate() override;
  /// The closing animation, ending with the button's object inactive.
  void OnClose() override;

  /// The press: flips the switch, tells the sound player and shows the icon.
  void Press();

  /// The settings button's action for one fold-out: closes `obj` when it is
  /// open (through its first ICloseBtn), opens it otherwise.
  void SettingBtnOnClick(engine::SceneObject& obj);

 private:
  engine::Ref<engine::SceneObject> rect;
  float oldVectorX = 0;
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Button> btn;
};

}  // namespace game
