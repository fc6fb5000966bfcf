/*
 * Links a shop entry's toggle to the clipper in play: a toggle turned on reaches OnChooseToggle,
 * which passes the entry's clipper to ChooseClipper.
 */
#include "game/ui/ShopToggle.h"

#include <cassert>

#include "engine/io/Log.h"
#include "game/play/MouseManager.h"

namespace game {

void ChooseClipper(MouseManager& mouseManager, const engine::Ref<engine::SceneObject>& clipper) {
  // The clipper controller shows only the clipper in use; one left active
  // would stay on screen (and cut) where it was.
  engine::SceneObject* old = mouseManager.mouseRect.get();
  // Choosing the clipper already in use must not hide it, hence the comparison.
  if (old && old != clipper.get() && old->activeSelf()) old->SetActive(false);
  mouseManager.mouseRect = clipper;
}

// Looked up on first use, because ChangeToggle may need the toggle before OnCreate has run.
engine::Toggle& ShopToggle::GetToggle() {
  if (!toggle) toggle = object().Get<engine::Toggle>();
  assert(toggle && "a shop entry carries a Toggle (a set-up fault)");
  return *toggle;
}

void ShopToggle::OnCreate() {
  engine::Toggle& t = GetToggle();
  if (isLock) t.interactable = false;
  if (object().childCount() > 0) image = object().Child(0).Get<engine::Image>();
  // The flag keeps a repeated OnCreate from adding a second listener.
  if (!listening_) t.onValueChanged.AddListener([this](bool value) { OnChooseToggle(value); });
  listening_ = true;
}

void ShopToggle::ChangeToggle() {
  // The unlock precedes the icon check, so an entry without an icon can still be chosen.
  GetToggle().interactable = true;
  isLock = false;
  if (object().childCount() > 0) image = object().Child(0).Get<engine::Image>();
  if (!image) {
    engine::log::Error("ShopToggle: entry " + object().name() + " has no icon image at child 0");
    return;
  }
  image->sprite = mouseIcon;
  image->color = engine::Color::White();
  image->object().SetSize(kIconSize);
}

void ShopToggle::OnChooseToggle(bool value) {
  if (!value) return;
  if (!MouseManager::Instance) return;
  ChooseClipper(*MouseManager::Instance, mouse);
}

}  // namespace game
