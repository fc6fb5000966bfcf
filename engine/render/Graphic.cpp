#include "engine/render/Graphic.h"

#include <algorithm>
#include <tuple>

namespace engine {

PixelRect Intersect(PixelRect a, PixelRect b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

bool TextRequest::operator<(const TextRequest& o) const {
  return std::tie(pixelSize, bold, wrapWidth, align, text) <
         std::tie(o.pixelSize, o.bold, o.wrapWidth, o.align, o.text);
}

float DrawContext::Scale() const { return Vec2{toScreen_.c, toScreen_.d}.Length(); }

void DrawContext::DrawMesh(const Texture* texture, std::span<const Vec2> local, std::span<const Vec2> uv, Color color,
                           std::span<const int> indices) {
  if (local.empty() || indices.empty() || color.a <= 0) return;
  Rgba8 c = ToRgba8(color);
  vertices_.resize(local.size());
  for (std::size_t i = 0; i < local.size(); ++i)
    vertices_[i] = {toScreen_.Apply(local[i]), i < uv.size() ? uv[i] : Vec2{}, c};
  backend_.DrawGeometry(texture, vertices_, indices, clip_);
}

void DrawContext::DrawScreenQuad(const Texture* texture, Vec2 min, Vec2 max, Color color) {
  if (color.a <= 0) return;
  Rgba8 c = ToRgba8(color);
  const Vertex quad[4] = {{min, {0, 0}, c}, {{max.x, min.y}, {1, 0}, c}, {max, {1, 1}, c}, {{min.x, max.y}, {0, 1}, c}};
  static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
  backend_.DrawGeometry(texture, quad, kQuad, clip_);
}

}  // namespace engine
