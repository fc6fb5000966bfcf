/*
 * Converts points between screen pixels, the camera's world units and a rectangle's local space,
 * with the screen centre mapped to the camera's position.
 */
#include "engine/core/Camera.h"

#include "engine/core/SceneObject.h"

namespace engine {

// With the default camera, world (0, 5, 0) gives 5 / (10 / 1920) + 960 = 1920, the top edge, at
// depth 10.
Vec3 Camera::WorldToScreen(Vec3 world) const {
  float upp = UnitsPerPixel();
  return {(world.x - position.x) / upp + screenSize.x * 0.5f, (world.y - position.y) / upp + screenSize.y * 0.5f,
          world.z - position.z};
}

Vec3 Camera::ScreenToWorld(Vec3 screen) const {
  float upp = UnitsPerPixel();
  return {(screen.x - screenSize.x * 0.5f) * upp + position.x, (screen.y - screenSize.y * 0.5f) * upp + position.y,
          position.z + screen.z};
}

bool Camera::OnScreen(Vec2 s) const { return s.x >= 0 && s.y >= 0 && s.x <= screenSize.x && s.y <= screenSize.y; }

bool ScreenToLocalPoint(const SceneObject& rect, Vec2 screen, const Camera* camera, Vec2& local) {
  local = {};
  // Without a camera the pixels already are world coordinates, and no screen bounds are checked.
  Vec2 world = screen;
  if (camera) {
    if (!camera->OnScreen(screen)) return false;
    world = camera->ScreenToWorld(Vec3(screen, 0)).xy();
  }
  return rect.WorldToLocalPoint(world, local);
}

bool ContainsScreenPoint(const SceneObject& rect, Vec2 screen, const Camera* camera) {
  Vec2 local;
  if (!ScreenToLocalPoint(rect, screen, camera, local)) return false;
  return rect.rect().Contains(local);
}

}  // namespace engine
