/*
 * Runs one fold-out button. Creation stores the object, its resting x, the icon and the button,
 * and the later calls work from those stored values. The on/off switch is static, so it outlives
 * any single button object and is put back to on by the registered reset.
 */
#include "game/ui/SoundSettingBtn.h"

#include "engine/core/SceneObject.h"
#include "engine/io/Trace.h"
#include "game/state/GameStatics.h"
#include "game/ui/AudioManager.h"
#include "game/ui/FoldOut.h"

namespace game {
namespace {

StaticReset reset{[] { SoundSettingBtn::sound = true; }};

}  // namespace

void SoundSettingBtn::OnCreate() {
  rect = &object();
  // Taken once, because the animations move the object and a later reading could catch it away
  // from its resting place.
  oldVectorX = object().anchoredPosition().x;
  image = object().Child(0).Get<engine::Image>();
  btn = object().Get<engine::Button>();
  btn->onClick.AddListener([this] { Press(); });
}

void SoundSettingBtn::OnActivate() {
  // See ShockSettingBtn::OnActivate: an opening makes the button usable again.
  btn->interactable = true;
  foldout::Open(*rect, oldVectorX, kDuration);
}

void SoundSettingBtn::OnClose() { foldout::Close(*rect, oldVectorX, kDuration); }

void SoundSettingBtn::Press() {
  sound = !sound;
  engine::trace::Emit("setting", {{"switch", "sound"}, {"on", sound}});
  AudioManager::Instance->SetListen(sound);
  image->sprite = sound ? soundOff : soundOn;
  // Has to follow the sprite change, since the native size comes from the sprite just set.
  image->ApplyNativeSize();
}

void SoundSettingBtn::SettingBtnOnClick(engine::SceneObject& obj) {
  if (obj.activeSelf()) {
    if (auto* close = obj.Get<ICloseBtn>()) close->OnClose();
  } else {
    obj.SetActive(true);
  }
}

}  // namespace game
