#pragma once
// Meshes and materials of the 3D layer: plain data shared by renderers.

#include <memory>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

/// Vertices in the object's local space and triangles as vertex indices,
/// three a triangle. Triangles are drawn from both sides.
struct Mesh3D {
  std::vector<Vec3> vertices;
  std::vector<int> triangles;

  /// True when every index names a vertex and the count is a multiple of 3.
  bool Valid() const;

  /// A sphere of radius 0.5 about the origin (shared, never changed).
  static std::shared_ptr<const Mesh3D> Sphere();
  /// A cube of side 1 about the origin (shared, never changed).
  static std::shared_ptr<const Mesh3D> Cube();
  /// A square of side 1 in the x/z plane about the origin, facing +y (shared).
  static std::shared_ptr<const Mesh3D> Plane();
};

/// A flat-shaded surface: each triangle gets one colour, its material's
/// colour times the light it receives (see DirectionalLight3D).
struct Material3D {
  Color color = Color::White();
};

}  // namespace engine
