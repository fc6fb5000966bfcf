/*
 * Maps between world space and screen pixels, and paints the 3D picture. Only the position comes
 * from the object's transform; the viewing direction is yaw and pitch alone. WorldToScreen and
 * ScreenPointToRay both build on CameraToWorld and FocalLength, so a change to either helper moves
 * drawing positions and picking together.
 */
#include "engine/scene3d/Camera3D.h"

#include "engine/scene3d/SceneRenderer3D.h"

namespace engine {

Camera3D::Camera3D() { pointerTarget = false; }

// Defined here, where SceneRenderer3D is complete, because the unique_ptr member must be able to
// delete it.
Camera3D::~Camera3D() = default;

Camera3D* Camera3D::Main(const Engine& engine) {
  for (SceneObject* root : engine.Roots())
    for (Camera3D* c : root->GetInChildren<Camera3D>())
      if (c->enabled() && c->object().tag() == kMainCameraTag) return c;
  return nullptr;
}

Vec3 Camera3D::Position() const { return LocalToWorld3D(object()).ApplyPoint({0, 0, 0}); }

Mat4 Camera3D::CameraToWorld() const { return Mat4::Translate(Position()) * Mat4::YawPitch(yaw, pitch); }

void Camera3D::LookAt(Vec3 target) {
  Vec3 d = target - Position();
  float flat = std::sqrt(d.x * d.x + d.z * d.z);
  if (flat == 0 && d.y == 0) return;
  yaw = std::atan2(d.x, d.z) * kRadToDeg;
  // Up is negative: an offset of (1, 1, 0) gives yaw 90 and pitch -45.
  pitch = std::atan2(-d.y, flat) * kRadToDeg;
}

float Camera3D::FocalLength() const {
  return object().engine().screenSize().y * 0.5f / std::tan(fieldOfView * 0.5f * kDegToRad);
}

Vec3 Camera3D::WorldToScreen(Vec3 world) const {
  Mat4 toCamera;
  if (!CameraToWorld().Invert(toCamera)) return {};
  Vec3 v = toCamera.ApplyPoint(world);
  Vec2 half = object().engine().screenSize() * 0.5f;
  // A point level with the camera has no projection; returning the screen centre avoids a division
  // by zero.
  if (v.z == 0) return {half.x, half.y, 0};
  float f = FocalLength() / v.z;
  return {half.x + v.x * f, half.y + v.y * f, v.z};
}

Ray Camera3D::ScreenPointToRay(Vec2 screen) const {
  Vec2 half = object().engine().screenSize() * 0.5f;
  float f = FocalLength();
  Vec3 local{(screen.x - half.x) / f, (screen.y - half.y) / f, 1};
  return {Position(), Normalized(CameraToWorld().ApplyVector(local))};
}

void Camera3D::Draw(DrawContext& context) const {
  if (!renderer_) renderer_ = std::make_unique<SceneRenderer3D>();
  const Texture& picture = renderer_->Render(*this);
  if (!picture.empty()) context.DrawScreenQuad(&picture, {0, 0}, object().engine().screenSize(), Color::White());
}

}  // namespace engine
