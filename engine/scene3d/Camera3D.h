#pragma once
// A perspective camera of the 3D layer, and what it shows.
//
// The camera sits at its object's world position and looks along +z turned
// by `yaw` and tipped down by `pitch`; `fieldOfView` is the vertical angle
// and the screen is the engine's logical screen (pixels, origin bottom-left).
// The main 3D camera is the first active, enabled Camera3D whose object is
// tagged "MainCamera".
//
// Drawing: the camera is a Graphic drawn in tree order like any other, so it
// paints over what comes before it and a canvas after it paints over the 3D
// picture; put it first. It draws every active, enabled MeshRenderer3D of the
// scene, flat-shaded by the first active DirectionalLight3D, through a depth
// buffer, over the whole screen, clearing to `backgroundColor`. The picture
// is drawn again only when what the camera sees has changed.

#include <memory>

#include "engine/core/Engine.h"
#include "engine/render/Graphic.h"
#include "engine/scene3d/Math3D.h"

namespace engine {

class SceneRenderer3D;

class Camera3D : public Graphic {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  float fieldOfView = 60;  // degrees, vertical
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float yaw = 0;    // degrees about y
  float pitch = 0;  // degrees down
  Color backgroundColor = Color::Bytes(49, 77, 121);

  Camera3D();
  ~Camera3D() override;

  /// The main 3D camera of the engine's scene, or nullptr.
  static Camera3D* Main(const Engine& engine);

  /// The camera's world position.
  Vec3 Position() const;
  /// The camera's rotation and position as a transform from camera space
  /// (x right, y up, z forward) to world space.
  Mat4 CameraToWorld() const;
  /// Turns the camera to look at `target` (no roll).
  void LookAt(Vec3 target);
  /// Screen pixels per unit of x/depth (and y/depth) at the current screen size.
  float FocalLength() const;
  /// A world point to screen pixels; z is the depth in front of the camera
  /// (negative behind it, where x and y mean nothing).
  Vec3 WorldToScreen(Vec3 world) const;
  /// The ray from the camera through a screen point.
  Ray ScreenPointToRay(Vec2 screen) const;

  void Draw(DrawContext& context) const override;

 private:
  mutable std::unique_ptr<SceneRenderer3D> renderer_;
};

}  // namespace engine
