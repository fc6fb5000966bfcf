#pragma once
// A light from far away, shining the same way everywhere (the sun). The
// first active one in the scene lights every 3D triangle:
//
//   colour = material colour x (ambient + color x intensity x max(0, n . -d))
//
// with d the light's direction and n the triangle's normal turned towards the
// camera (triangles are two-sided). Without a light, materials show unlit.

#include "engine/core/Component.h"
#include "engine/scene3d/Math3D.h"

namespace engine {

class DirectionalLight3D : public Copyable<DirectionalLight3D> {
 public:
  /// The direction the light travels: +z turned by yaw, then tipped down by pitch (degrees).
  float yaw = -30;
  float pitch = 50;
  Color color = Color::White();
  float intensity = 1;
  /// The light every surface gets from all around.
  Color ambient{0.35f, 0.35f, 0.38f, 1};

  /// The unit vector the light travels along.
  Vec3 Direction() const { return Mat4::YawPitch(yaw, pitch).ApplyVector({0, 0, 1}); }
  /// A material colour lit on a surface of unit normal `normal`.
  Color Shade(Color material, Vec3 normal) const;
};

}  // namespace engine
