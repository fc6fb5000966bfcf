/*
 * Casts a ray at the scene's colliders, each accepted hit shortening the reach given to the next
 * test.
 */
#include "engine/scene3d/Physics3D.h"

namespace engine {

bool Raycast(const Engine& engine, const Ray& ray, RaycastHit& hit, float maxDistance) {
  Ray unit{ray.origin, Normalized(ray.direction)};
  if (Length(unit.direction) == 0) return false;
  bool found = false;
  float best = maxDistance;
  for (SceneObject* root : engine.Roots())
    for (Collider3D* c : root->GetInChildren<Collider3D>()) {
      if (!c->enabled()) continue;
      float d = 0;
      Vec3 n;
      // Without `found`, a first hit exactly at maxDistance would be dropped; after that, a tie
      // keeps the earlier collider.
      if (!c->Raycast(unit, best, d, n) || (found && d >= best)) continue;
      found = true;
      best = d;
      hit = {unit.At(d), n, d, c, c->object().layer()};
    }
  return found;
}

}  // namespace engine
