#pragma once
// Colliders of the 3D layer: shapes that ray casts can hit (Physics3D.h).
// A collider lives in its object's 3D transform (LocalToWorld3D); the
// object's layer is what a hit reports. Only active, enabled colliders count.

#include "engine/core/Component.h"
#include "engine/scene3d/Math3D.h"

namespace engine {

class Collider3D : public Component {
 public:
  /// Where `ray` (world space) first meets this collider within
  /// `maxDistance`: false when it misses, else the distance along the ray and
  /// the surface's unit normal in world space, facing the ray's origin.
  bool Raycast(const Ray& ray, float maxDistance, float& distance, Vec3& normal) const;

 protected:
  /// The shape's test in local space. `ray.direction` need not be unit
  /// length; `t` counts in its lengths. `normal` is in local space.
  virtual bool RaycastLocal(const Ray& ray, float maxT, float& t, Vec3& normal) const = 0;
};

}  // namespace engine
