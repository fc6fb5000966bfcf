#include "engine/scene3d/PlaneCollider3D.h"

namespace engine {

bool PlaneCollider3D::RaycastLocal(const Ray& ray, float maxT, float& t, Vec3& normal) const {
  if (std::fabs(ray.direction.y) < 1e-12f) return false;  // parallel: a plane has no thickness to hit
  float hit = -ray.origin.y / ray.direction.y;
  if (hit < 0 || hit > maxT) return false;
  Vec3 p = ray.At(hit);
  if (std::fabs(p.x) > std::fabs(size.x) * 0.5f || std::fabs(p.z) > std::fabs(size.y) * 0.5f) return false;
  t = hit;
  normal = {0, 1, 0};
  return true;
}

}  // namespace engine
