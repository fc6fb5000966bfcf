#pragma once
// Input state for the current frame: the primary pointer, the back key and
// the two pointer buttons. Platform backends and touch scripts feed it in the
// frame's input phase; everything else only reads it.

#include "engine/math/Math.h"

namespace engine {

class Input {
 public:
  /// The primary pointer is down (a finger on the screen, the left button).
  bool pointerHeld() const { return held_; }
  /// The primary pointer went down during this frame.
  bool pointerPressed() const { return pressed_; }
  /// The primary pointer went up during this frame.
  bool pointerReleased() const { return released_; }
  /// The pointer's position in screen pixels, origin bottom-left.
  Vec2 pointerPosition() const { return position_; }
  /// The back key (Escape on desktop) went down during this frame.
  bool backPressed() const { return back_; }
  /// The left / right pointer button went down during this frame.
  bool leftButtonPressed() const { return leftDown_; }
  bool rightButtonPressed() const { return rightDown_; }

  // --- feeding (platform backends, touch scripts, tests) ---
  /// Clears the per-frame flags; called at the start of every frame.
  void BeginFrame() { pressed_ = released_ = back_ = leftDown_ = rightDown_ = false; }
  void PointerDown(Vec2 p) {
    position_ = p;
    if (!held_) pressed_ = true;
    held_ = true;
    leftDown_ = true;
  }
  void PointerMove(Vec2 p) { position_ = p; }
  void PointerUp(Vec2 p) {
    position_ = p;
    if (held_) released_ = true;
    held_ = false;
  }
  void RightButtonDown() { rightDown_ = true; }
  void BackKey() { back_ = true; }

 private:
  bool held_ = false, pressed_ = false, released_ = false;
  bool back_ = false, leftDown_ = false, rightDown_ = false;
  Vec2 position_;
};

}  // namespace engine
