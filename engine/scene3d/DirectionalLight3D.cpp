/*
 * Lights a material colour channel by channel, clamping each to 0..1 and passing the material's
 * alpha through unchanged.
 */
#include "engine/scene3d/DirectionalLight3D.h"

namespace engine {

Color DirectionalLight3D::Shade(Color material, Vec3 normal) const {
  // The minus makes surfaces that face the light positive; those turned away keep only ambient.
  float lambert = std::max(0.0f, -Dot(normal, Direction())) * intensity;
  auto channel = [&](float m, float a, float l) { return Clamp01(m * (a + l * lambert)); };
  return {channel(material.r, ambient.r, color.r), channel(material.g, ambient.g, color.g),
          channel(material.b, ambient.b, color.b), material.a};
}

}  // namespace engine
