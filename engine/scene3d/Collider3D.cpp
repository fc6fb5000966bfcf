#include "engine/scene3d/Collider3D.h"

#include "engine/core/SceneObject.h"

namespace engine {

bool Collider3D::Raycast(const Ray& ray, float maxDistance, float& distance, Vec3& normal) const {
  Mat4 toWorld = LocalToWorld3D(object()), toLocal;
  if (!toWorld.Invert(toLocal)) return false;  // a zero-scaled collider has no surface
  // The local direction keeps the world direction's parameter: t stays a world distance.
  Ray local{toLocal.ApplyPoint(ray.origin), toLocal.ApplyVector(ray.direction)};
  float t = 0;
  Vec3 n;
  if (!RaycastLocal(local, maxDistance, t, n)) return false;
  // Normals go through the inverse transpose of the transform.
  Vec3 world{toLocal.m[0][0] * n.x + toLocal.m[1][0] * n.y + toLocal.m[2][0] * n.z,
             toLocal.m[0][1] * n.x + toLocal.m[1][1] * n.y + toLocal.m[2][1] * n.z,
             toLocal.m[0][2] * n.x + toLocal.m[1][2] * n.y + toLocal.m[2][2] * n.z};
  world = Normalized(world);
  if (Dot(world, ray.direction) > 0) world = world * -1.0f;
  distance = t;
  normal = world;
  return true;
}

}  // namespace engine
