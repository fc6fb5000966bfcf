#pragma once
// The engine's demo scene: a few sprites, a label, a tween, a sprite that
// follows the pointer, and the UI widgets: a button, a pair of toggles in a
// group, a small scroll view, and a sprite to drag over the dots, which light
// up when its trigger collider crosses them. It shows that drawing, text,
// tweens, input, UI events and trigger contacts work.

#include <memory>

#include "engine/core/Engine.h"
#include "engine/io/Texture.h"
#include "engine/ui/EventSystem.h"

namespace engine::demo {

/// A round white disc with a soft edge, `size` pixels across.
std::shared_ptr<Texture> MakeDiscTexture(int size);

/// Moves its object under the pointer while the pointer is held.
class FollowPointer : public Copyable<FollowPointer> {
 public:
  void Tick() override;
};

/// A sprite that the pointer picks up and drags; it jumps under the finger
/// at the press (its trigger collider does not sweep that jump).
class DragSprite : public Copyable<DragSprite>, public PressHandler {
 public:
  void Tick() override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent&) override { grabbed_ = false; }

 private:
  void MoveUnder(Vec2 screen);
  bool grabbed_ = false;
};

/// A dot that lights up the first time the dragged sprite (tag "Mouse")
/// touches it, and writes "demo dot lit <index>" to the log.
class DemoDot : public Copyable<DemoDot> {
 public:
  int index = 0;
  Color litColor = Color::Bytes(255, 240, 60);
  bool lit() const { return lit_; }
  void OnContact(Component& other) override;

 private:
  bool lit_ = false;
};

/// The tag of the sprite that lights the dots.
inline constexpr const char* kDraggerTag = "Dragger";

/// Builds the demo scene into the engine (a camera canvas named "Canvas").
/// Objects: Canvas/Background, Canvas/Dot0..Dot4 (the row of dots),
/// Canvas/Title (the label), Canvas/Pulse (the tweened sprite),
/// Canvas/Button (counts its clicks), Canvas/Themes/Cream and .../Mint (a
/// toggle group that picks the background), Canvas/Scroll (a horizontal
/// scroll view of eight items), Canvas/Hint, Canvas/Follower (follows the
/// pointer) and Canvas/Dragger (the sprite to drag over the dots, tagged kDraggerTag).
void BuildDemoScene(Engine& engine);

}  // namespace engine::demo
