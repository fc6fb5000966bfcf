#pragma once
// Turns what a Camera3D sees into a picture: every active, enabled
// MeshRenderer3D of the scene, clipped to the camera's near and far planes,
// projected, flat-shaded and drawn through a depth buffer.

#include <vector>

#include "engine/io/Texture.h"
#include "engine/scene3d/DepthRasterizer.h"

namespace engine {

class Camera3D;

/// The screen triangles `camera` sees, in tree order, each with its lit colour.
std::vector<ScreenTriangle> CollectScreenTriangles(const Camera3D& camera);

class SceneRenderer3D {
 public:
  /// The camera's picture at the engine's screen size (RGBA, opaque), drawn
  /// again only when the triangles or the background changed.
  const Texture& Render(const Camera3D& camera);
  /// Pictures drawn so far (the rest were reused).
  int drawCount() const { return draws_; }

 private:
  Texture picture_;
  std::vector<ScreenTriangle> drawn_;
  Rgba8 background_;
  DepthRasterizer rasterizer_;
  int draws_ = 0;
};

}  // namespace engine
