#pragma once
// A button: a click on its element (press and release over it) calls the
// onClick listeners. A button that is not interactable ignores presses; it
// still covers what lies below it.
//
// The press tint, when on, multiplies the target graphic's colour by
// pressedColor from the press to the release (or until a drag elsewhere
// takes the pointer); the colour comes back at the release unless something
// else changed it meanwhile. The tint is undone before the click listeners run.

#include "engine/core/Component.h"
#include "engine/render/Graphic.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button : public Copyable<Button>, public PressHandler, public ClickHandler {
 public:
  bool interactable = true;
  UiEvent<> onClick;

  /// Tints the target graphic while the button is held.
  bool pressTint = false;
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  /// The graphic the tint applies to; null: the first Graphic on the button's object.
  Ref<Graphic> targetGraphic;

  Button() = default;
  /// Copies the settings, not the listeners or the state of a press.
  Button(const Button& other)
      : Copyable(other),
        PressHandler(other),
        ClickHandler(other),
        interactable(other.interactable),
        pressTint(other.pressTint),
        pressedColor(other.pressedColor),
        targetGraphic(other.targetGraphic) {}

  /// True while a press on this button is held.
  bool pressed() const { return pressed_; }

  void OnDeactivate() override;
  void RemapReferences(const CopyMap& map) override { map.Remap(targetGraphic); }

  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&) override;
  void OnPointerClick(const PointerEvent&) override;

 private:
  Color Tinted(Color c) const {
    return {c.r * pressedColor.r, c.g * pressedColor.g, c.b * pressedColor.b, c.a * pressedColor.a};
  }
  void Untint();

  bool pressed_ = false;
  bool armed_ = false;   // the current press was accepted: its release may click
  Ref<Graphic> tinted_;  // the graphic tinted by the current press
  Color restColor_;
};

}  // namespace engine
