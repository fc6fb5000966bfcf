#include "engine/scene3d/DepthRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace engine {

static_assert(sizeof(Rgba8) == 4, "a pixel is stored with one copy of its four bytes");

void DepthRasterizer::Begin(Texture& target, Rgba8 clear) {
  target_ = &target;
  const std::size_t n = static_cast<std::size_t>(std::max(0, target.width())) * std::max(0, target.height());
  depth_.assign(n, 0.0f);
  auto px = target.MutablePixels();
  for (std::size_t i = 0; i < n; ++i) {
    px[i * 4 + 0] = clear.r;
    px[i * 4 + 1] = clear.g;
    px[i * 4 + 2] = clear.b;
    px[i * 4 + 3] = clear.a;
  }
}

void DepthRasterizer::Fill(const ScreenTriangle& t) {
  if (!target_ || target_->empty()) return;
  const int w = target_->width(), h = target_->height();
  // Doubles: a floor seen close up has corners far off the screen, where
  // float edge functions would lose whole pixels.
  double x0 = t.a.x, y0 = t.a.y, x1 = t.b.x, y1 = t.b.y, x2 = t.c.x, y2 = t.c.y;
  double z0 = t.a.z, z1 = t.b.z, z2 = t.c.z;
  double area = (x1 - x0) * (y2 - y0) - (y1 - y0) * (x2 - x0);
  if (std::fabs(area) < 1e-9) return;
  if (area < 0) {  // counter-clockwise from here on
    std::swap(x1, x2);
    std::swap(y1, y2);
    std::swap(z1, z2);
    area = -area;
  }
  const int minX = std::max(0, static_cast<int>(std::floor(std::min({x0, x1, x2}))));
  const int maxX = std::min(w - 1, static_cast<int>(std::ceil(std::max({x0, x1, x2}))));
  const int minY = std::max(0, static_cast<int>(std::floor(std::min({y0, y1, y2}))));
  const int maxY = std::min(h - 1, static_cast<int>(std::ceil(std::max({y0, y1, y2}))));
  if (minX > maxX || minY > maxY) return;

  // Edge functions, each positive inside: e0 is the weight of corner 0 (the
  // edge 1-2), and so on; each grows by its a per pixel to the right.
  const double a0 = -(y2 - y1), b0 = x2 - x1, a1 = -(y0 - y2), b1 = x0 - x2, a2 = -(y1 - y0), b2 = x1 - x0;
  const double inv = 1.0 / area;
  const double dz = (a0 * z0 + a1 * z1 + a2 * z2) * inv;
  auto pixels = target_->MutablePixels();
  const Rgba8 c = t.color;
  for (int y = minY; y <= maxY; ++y) {
    const double py = y + 0.5, px = minX + 0.5;
    double e0 = a0 * (px - x1) + b0 * (py - y1);
    double e1 = a1 * (px - x2) + b1 * (py - y2);
    double e2 = a2 * (px - x0) + b2 * (py - y0);
    // The row's span inside all three edges, widened by a pixel against
    // rounding; the per-pixel test below decides.
    double lo = 0, hi = maxX - minX;
    for (auto [e, a] : {std::pair{e0, a0}, std::pair{e1, a1}, std::pair{e2, a2}}) {
      if (a > 0)
        lo = std::max(lo, std::floor(-e / a) - 1);
      else if (a < 0)
        hi = std::min(hi, std::ceil(e / -a) + 1);
      else if (e < 0)
        hi = -1;
    }
    if (lo > hi) continue;
    const int first = minX + static_cast<int>(lo), last = minX + static_cast<int>(hi);
    e0 += a0 * lo;
    e1 += a1 * lo;
    e2 += a2 * lo;
    // 1/depth is linear across the screen: one step per pixel.
    double z = (e0 * z0 + e1 * z1 + e2 * z2) * inv;
    const std::size_t row = static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w);
    for (int x = first; x <= last; ++x, e0 += a0, e1 += a1, e2 += a2, z += dz) {
      if (e0 < 0 || e1 < 0 || e2 < 0) continue;
      const std::size_t i = row + static_cast<std::size_t>(x);
      if (static_cast<float>(z) <= depth_[i]) continue;
      depth_[i] = static_cast<float>(z);
      std::memcpy(&pixels[i * 4], &c, 4);
    }
  }
}

}  // namespace engine
