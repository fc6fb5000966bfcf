#pragma once
// A box collider: an axis-aligned box of the object's local space.

#include "engine/scene3d/Collider3D.h"

namespace engine {

class BoxCollider3D : public Copyable<BoxCollider3D, Collider3D> {
 public:
  Vec3 center;
  Vec3 size{1, 1, 1};

 protected:
  bool RaycastLocal(const Ray& ray, float maxT, float& t, Vec3& normal) const override;
};

}  // namespace engine
