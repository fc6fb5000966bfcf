#pragma once
// A software rasterizer of flat-coloured triangles with a depth buffer, so
// that the nearest surface shows at every pixel whatever the drawing order.
// It draws into a texture that the 2D renderer then puts on the screen.

#include <cstdint>
#include <vector>

#include "engine/io/Texture.h"

namespace engine {

/// A triangle in screen pixels (origin bottom-left); each corner's z is the
/// reciprocal of its depth in front of the camera (larger is nearer), which
/// varies linearly across the screen.
struct ScreenTriangle {
  Vec3 a, b, c;
  Rgba8 color;
  bool operator==(const ScreenTriangle&) const = default;
};

class DepthRasterizer {
 public:
  /// Starts drawing into `target` (kept at its size), cleared to `clear`.
  void Begin(Texture& target, Rgba8 clear);
  /// Draws one triangle where it is nearer than what is drawn there already
  /// (an equal depth keeps the earlier triangle). Pixels whose centre lies
  /// inside or on an edge are covered, so triangles that share an edge leave
  /// no gap.
  void Fill(const ScreenTriangle& triangle);

 private:
  Texture* target_ = nullptr;
  std::vector<float> depth_;  // 1/depth, row-major from the top row; 0 = nothing
};

}  // namespace engine
