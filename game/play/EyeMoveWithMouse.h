#pragma once
// An eye of a customer: it follows the finger a few pixels from its rest
// point and drifts back when the finger lifts.
//
// BeforeFirstTick records the rest point (its screen position) one second later, so an
// eye does not move during its first second. Then, every tick while the
// haircut goes on, its target is halfway to a finger closer than W / 45
// pixels, or 6 pixels towards a farther one, or the rest point while the
// finger is up; the eye eases there at a rate of 20 per second. While the
// haircut is over it is held at its local origin, so its parent sits at the
// rest point.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"

namespace game {

class EyeMoveWithMouse : public engine::Copyable<EyeMoveWithMouse> {
 public:
  engine::Ref<engine::SceneObject> selfRect;
  /// The rest point in screen pixels; (0, 0) until recorded.
  engine::Vec2 oldVector;

  void BeforeFirstTick() override;
  void Tick() override;
  void RemapReferences(const engine::CopyMap& map) override { map.Remap(selfRect); }

 private:
  engine::Routine RecordRestPoint();
};

}  // namespace game
