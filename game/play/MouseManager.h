#pragma once
// The clipper controller: moves, shows and turns the clipper (called mouse in
// the game's names) from the primary pointer every frame, and is where other
// parts find the current customer and the clipper skin in use.
//
// Two zones: above 30 % of the screen height the clipper jumps under the
// finger and turns; below it the finger works like a touch pad, the clipper
// creeping 0.5 layout units a frame the way the finger moves (held inside the
// screen) while the indicator dot shows the direction from where the touch
// began. Nothing follows the finger while the haircut is over or the shop or
// the collection screen is shown.
//
// Scene contract (the game scene's builder wires it):
// - `canvas`: the game's camera canvas; the pointer is converted against it.
// - A container named "Mouse", child of the canvas, stretched over it
//   (anchors (0, 0)-(1, 1)) with its pivot at its centre, so that its local
//   space is the canvas's. Its child k is clipper skin k, k = 0..15, named
//   "Mouse0".."Mouse15": anchored at the container's bottom-left corner
//   (anchors (0, 0)), so an anchored position is a point from the screen's
//   bottom-left corner; pivot on the blade; tag "Mouse"; an Image, a
//   CircleCollider2D marked as a mover (enabled from the start) and a
//   MouseBehavior. Clipper 0 starts active at (0.2 x W, 0.8 x H) and is
//   `mouseRect`; the others start inactive. Whoever changes the skin sets
//   `mouseRect` to another child of the container.
// - `rectMouseDot`: the indicator's dot, child 0 ("TouchpadDot") of the
//   touch-pad indicator ("Touchpad"); anchored at the indicator's centre, so
//   its anchored position is its offset from there. The win panel shows and
//   hides the indicator (the dot's parent).
// - `humanManager` is written by each customer as it is assembled.

#include "engine/core/Canvas.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"
#include "game/state/Instance.h"

namespace game {

class HumanManager;

class MouseManager : public engine::Component {
 public:
  /// Pointers at or below this fraction of the screen height are in the touch-pad zone.
  static constexpr float kTouchPadZone = 0.3f;
  /// Layout units the clipper creeps per frame in the touch-pad zone.
  static constexpr float kTouchPadStep = 0.5f;
  /// Layout units the indicator dot sits from the indicator's centre while a touch-pad touch moves.
  static constexpr float kDotReach = 25;
  /// Where a hidden clipper appears for a touch-pad touch, as fractions of the screen.
  static constexpr engine::Vec2 kTouchPadStart{0.2f, 0.8f};
  /// kTouchPadStart of the screen in the clipper's canvas's layout units: the
  /// same part of every screen (in pixels off a camera-mode canvas).
  static engine::Vec2 RestingPlace(const engine::SceneObject& clipper);

  /// The clipper skin in use; its object carries the collider tagged "Mouse".
  engine::Ref<engine::SceneObject> mouseRect;
  static inline SingleInstance<MouseManager> Instance;
  /// The customer on screen.
  engine::Ref<HumanManager> humanManager;
  /// The touch-pad indicator's dot.
  engine::Ref<engine::SceneObject> rectMouseDot;
  engine::Ref<engine::Canvas> canvas;
  /// A touch in the touch-pad zone is in progress.
  bool ifTwoTouchDown = false;
  /// Pointer position (screen pixels) on the previous touch-pad tick.
  engine::Vec3 lastMousePos;
  /// Pointer position (screen pixels) where the current touch-pad touch began.
  engine::Vec3 dotMousePos;

  void OnCreate() override;
  void OnDestroyed() override;
  /// Moves, shows and turns the clipper from the pointer.
  void Tick() override;

 private:
  void FollowFinger(engine::SceneObject& clipper, engine::Vec2 pointer);
  void Creep(engine::SceneObject& clipper, engine::Vec2 pointer);

  // The clipper has been under the finger since the last tick, so its
  // collider may sweep the way from there; any other move is a jump.
  bool underFinger_ = false;
  bool reportedMissing_ = false;
};

}  // namespace game
