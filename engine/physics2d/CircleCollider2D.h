#pragma once
// A circle trigger collider. It takes part in trigger detection while it is
// enabled and its object is active in the tree: it joins the scene's
// PhysicsWorld2D in OnActivate and leaves it in OnDeactivate and OnDestroyed, and
// leaving ends all its contacts (enabling it again begins them anew).
//
// The circle is in world space: its centre is `offset` taken through the
// object's world transform, its radius is `radius` times the larger of the
// object's world scales. On a camera canvas `radius` is in layout units.
//
// A `mover` (a collider the player drags) is re-read every step and swept from where the last
// step saw it; the first step after it joins, and the step after Teleported(),
// test only where it is. A non-mover is read when it joins and whenever an
// ancestor moves; moving the collider's own object needs Refresh().
// A collider that joins is read at the next step, so fields set right after
// Add count; `mover` and `isTrigger` are not read again after that step.

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/physics2d/TriggerSpace.h"

namespace engine {

class PhysicsWorld2D;

class CircleCollider2D : public Copyable<CircleCollider2D> {
 public:
  float radius = 0.5f;
  Vec2 offset;
  bool isTrigger = true;
  bool mover = false;

  CircleCollider2D() = default;
  /// Copies the settings; the copy joins the world on its own.
  CircleCollider2D(const CircleCollider2D& other);
  ~CircleCollider2D() override;

  /// The next physics step tests this mover where it is then, without the way
  /// there (a jump under the finger cuts nothing on the way).
  void Teleported();
  /// Re-reads a non-mover's place, radius and offset at the next step.
  void Refresh();
  /// The circle in world space, as the next step would see it now.
  Circle WorldCircle() const;
  /// True while the collider takes part in trigger detection.
  bool inWorld() const { return world_ != nullptr; }

  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroyed() override;

 private:
  friend class PhysicsWorld2D;
  void Leave();

  PhysicsWorld2D* world_ = nullptr;
  TriggerSpace::Slot slot_ = 0;
};

}  // namespace engine
