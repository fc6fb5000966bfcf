#pragma once
// A plane collider: a rectangle in the object's local x/z plane (y = 0),
// centred on the origin, hit from either side.

#include "engine/scene3d/Collider3D.h"

namespace engine {

class PlaneCollider3D : public Copyable<PlaneCollider3D, Collider3D> {
 public:
  /// Extent along local x and z.
  Vec2 size{10, 10};

 protected:
  bool RaycastLocal(const Ray& ray, float maxT, float& t, Vec3& normal) const override;
};

}  // namespace engine
