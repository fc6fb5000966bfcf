#include "game/ui/ShockSettingBtn.h"

#include "engine/core/SceneObject.h"
#include "engine/io/Trace.h"
#include "game/state/GameStatics.h"
#include "game/ui/FoldOut.h"

namespace game {
void ShockSettingBtn::OnCreate() {
  rect = &object();
  oldVectorX = object().anchoredPosition().x;
  image = object().Child(0).Get<engine::Image>();
  btn = object().Get<engine::Button>();
  btn->onClick.AddListener([this] { Press(); });
}

void ShockSettingBtn::OnActivate() {
  // Hiding the HUD with this fold-out open left its button unclickable, and
  // showing the HUD skips inactive buttons: an opening makes it usable again.
  btn->interactable = true;
  foldout::Open(*rect, oldVectorX, kDuration);
}

void ShockSettingBtn::OnClose() { foldout::Close(*rect, oldVectorX, kDuration); }

void ShockSettingBtn::Press() {
  shock = !shock;
  engine::trace::Emit("setting", {{"switch", "vibration"}, {"on", shock}});
  image->sprite = shock ? shockOff : shockOn;
  image->ApplyNativeSize();
}

}  // namespace game
