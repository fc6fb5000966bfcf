#include "engine/ui/Button.h"

#include "engine/core/SceneObject.h"

namespace engine {

void Button::OnDeactivate() {
  pressed_ = armed_ = false;
  Untint();
}

void Button::OnPointerDown(const PointerEvent&) {
  armed_ = interactable;
  if (!armed_) return;
  pressed_ = true;
  if (!pressTint || tinted_) return;
  // Looked up at the press, so the graphic may be added after the button.
  Graphic* g = targetGraphic ? targetGraphic.get() : object().Get<Graphic>();
  if (!g) return;
  restColor_ = g->color;
  g->color = Tinted(restColor_);
  tinted_ = g;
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
  Graphic* g = tinted_.get();
  tinted_.reset();
  if (!g) return;
  // A colour set by someone else while held (a fade, the game) is theirs to keep.
  if (g->color == Tinted(restColor_)) g->color = restColor_;
}

}  // namespace engine
