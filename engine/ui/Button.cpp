#include "engine/ui/Button.h"

#include "engine/core/SceneObject.h"

namespace engine {

void Button::Awake() {
  if (!targetGraphic) targetGraphic = object().Get<Graphic>();
}

void Button::OnDisable() {
  pressed_ = armed_ = false;
  Untint();
}

void Button::OnPointerDown(const PointerEvent&) {
  armed_ = interactable;
  if (!armed_) return;
  pressed_ = true;
  if (Graphic* g = targetGraphic.get(); g && pressTint && !tinted_) {
    restColor_ = g->color;
    g->color = Tinted(restColor_);
    tinted_ = true;
  }
}

void Button::OnPointerUp(const PointerEvent&) {
  pressed_ = false;
  Untint();
}

void Button::OnPointerClick(const PointerEvent&) {
  // Interactable is read again: it may have been switched off while held.
  bool accepted = armed_ && interactable;
  armed_ = false;
  if (accepted) onClick.Invoke();
}

void Button::Untint() {
  if (!tinted_) return;
  tinted_ = false;
  Graphic* g = targetGraphic.get();
  if (!g) return;
  // A colour set by someone else while held (a fade, the game) is theirs to keep.
  if (g->color == Tinted(restColor_)) g->color = restColor_;
}

}  // namespace engine
