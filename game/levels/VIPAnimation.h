#pragma once
// The VIP's arrival announcement, driven by its own activation: the level
// manager switches the object on (with the VIP sound) whenever the label
// shows the VIP. Four elements switch on one after another while two streaks
// sweep in and fly off along a rising diagonal; when the second streak has
// flown off (about 1.4 s after activation) the object switches itself off,
// which hides the elements and puts the streaks back at rest, ready for the
// next VIP.
//
//   t = 0.1  obj1 on, rect1 sweeps in (0.5 s, OutCubic) then flies off (0.5 s, InCubic)
//   t = 0.4  obj2 on, rect2 the same; its fly-off ends the announcement
//   t = 0.5  obj3 on
//   t = 0.6  obj4 on
//
// For a streak resting at (x0, y0) on a screen W pixels wide, with
// r = 1.7320508: sweep-in target (0, y0 + (W div 2 - x0) r / 3), fly-off
// target (x0 + 3 W, y0 + r W), in anchored positions. W is in screen pixels
// though anchored positions are layout units: the two agree on the 1080-pixel
// reference screen the announcement is laid out for.
//
// Scene contract: at least six children in this order: the four elements
// (inactive in the scene), then the two streaks. The object itself starts
// inactive, so its OnCreate runs at its first activation, just before OnActivate.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

namespace game {

class VIPAnimation : public engine::Component {
 public:
  static constexpr float kSqrt3 = 1.7320508f;
  static constexpr float kSweepSeconds = 0.5f;

  /// Where a streak resting at `rest` sweeps in to, and where it flies off to.
  static engine::Vec2 SweepTarget(engine::Vec2 rest, float screenWidth);
  static engine::Vec2 FlyOffTarget(engine::Vec2 rest, float screenWidth);

  /// Takes the elements and streaks from children 0 to 5 and the streaks' rest positions.
  void OnCreate() override;
  /// Starts the announcement.
  void OnActivate() override;
  /// Hides the elements and puts the streaks back at rest.
  void OnDeactivate() override;

 private:
  engine::Routine PlayAnimation();
  void Sweep(engine::SceneObject& rect, engine::Vec2 rest, engine::Tween& slot, bool last);

  engine::Ref<engine::SceneObject> obj1;
  engine::Ref<engine::SceneObject> obj2;
  engine::Ref<engine::SceneObject> obj3;
  engine::Ref<engine::SceneObject> obj4;
  engine::Ref<engine::SceneObject> rect1;
  engine::Ref<engine::SceneObject> rect2;
  engine::Vec2 oldPos1;
  engine::Vec2 oldPos2;
  // The streaks' running tweens, stopped if the announcement is cut short.
  engine::Tween tween1_;
  engine::Tween tween2_;
};

}  // namespace game
