#include "engine/scene3d/BoxCollider3D.h"

#include <limits>

namespace engine {

bool BoxCollider3D::RaycastLocal(const Ray& ray, float maxT, float& t, Vec3& normal) const {
  // Slabs: the ray is inside the box between the latest entry and the
  // earliest exit over the three axes.
  const float o[3] = {ray.origin.x - center.x, ray.origin.y - center.y, ray.origin.z - center.z};
  const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
  const float h[3] = {std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
  float enter = -std::numeric_limits<float>::infinity(), exit = std::numeric_limits<float>::infinity();
  int enterAxis = -1, exitAxis = -1;
  for (int a = 0; a < 3; ++a) {
    if (std::fabs(d[a]) < 1e-12f) {
      if (o[a] < -h[a] || o[a] > h[a]) return false;  // parallel and outside the slab
      continue;
    }
    float t0 = (-h[a] - o[a]) / d[a], t1 = (h[a] - o[a]) / d[a];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) enter = t0, enterAxis = a;
    if (t1 < exit) exit = t1, exitAxis = a;
    if (enter > exit) return false;
  }
  // From inside, the surface the ray meets is where it leaves.
  const bool inside = enter < 0;
  const float hit = inside ? exit : enter;
  const int axis = inside ? exitAxis : enterAxis;
  if (hit < 0 || hit > maxT || axis < 0) return false;
  float n[3] = {0, 0, 0};
  n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
  t = hit;
  normal = {n[0], n[1], n[2]};
  return true;
}

}  // namespace engine
