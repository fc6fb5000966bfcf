#pragma once
// Ray casts against the 3D colliders of the scene.

#include <limits>

#include "engine/core/Engine.h"
#include "engine/scene3d/Collider3D.h"

namespace engine {

/// What a ray cast hit.
struct RaycastHit {
  Vec3 point;
  Vec3 normal;  // unit, facing the ray's origin
  float distance = 0;
  Collider3D* collider = nullptr;
  int layer = 0;  // the layer of the collider's scene object
};

/// The nearest hit of `ray` among the scene's active, enabled 3D colliders
/// of any layer, within `maxDistance`; false when it hits nothing. Of equal
/// distances, the collider first in tree order wins.
bool Raycast(const Engine& engine, const Ray& ray, RaycastHit& hit,
             float maxDistance = std::numeric_limits<float>::infinity());

}  // namespace engine
