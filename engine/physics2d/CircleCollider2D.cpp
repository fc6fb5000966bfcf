/*
 * Ties a collider's activation, deactivation and destruction to membership in the engine's
 * PhysicsWorld2D, which sets `world_` on joining and clears it on leaving, so repeated leave calls
 * do nothing.
 */
#include "engine/physics2d/CircleCollider2D.h"

#include <cassert>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Log.h"
#include "engine/physics2d/PhysicsWorld2D.h"

namespace engine {

// `world_` and `slot_` keep their defaults, so copying a joined collider does not make the copy
// claim the source's slot.
CircleCollider2D::CircleCollider2D(const CircleCollider2D& other)
    : Copyable(other), radius(other.radius), offset(other.offset), isTrigger(other.isTrigger), mover(other.mover) {}

CircleCollider2D::~CircleCollider2D() { Leave(); }

void CircleCollider2D::Teleported() {
  if (world_) world_->Teleport(*this);
}

void CircleCollider2D::Refresh() {
  if (world_) world_->Refresh(*this);
}

// Scale() gives a negative y for a mirrored transform, hence the fabs: radius 0.5 under scale (2,
// -3) becomes 1.5.
Circle CircleCollider2D::WorldCircle() const {
  const SceneObject& o = object();
  Affine2 m = o.LocalToWorld();
  Vec2 s = m.Scale();
  return {m.Apply(offset), radius * std::max(std::fabs(s.x), std::fabs(s.y))};
}

void CircleCollider2D::OnActivate() {
  auto* world = engine().Get<PhysicsWorld2D>();
  if (!world) {
    log::Error("CircleCollider2D on '" + object().Path() +
               "': the engine has no PhysicsWorld2D system; add one before colliders are enabled");
    assert(world && "CircleCollider2D needs a PhysicsWorld2D system in the engine");
    return;
  }
  world->Join(*this);
}

void CircleCollider2D::OnDeactivate() { Leave(); }

void CircleCollider2D::OnDestroyed() { Leave(); }

void CircleCollider2D::Leave() {
  if (world_) world_->Leave(*this);
}

}  // namespace engine
