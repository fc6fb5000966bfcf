#include "engine/render/ClearMargins.h"

#include <algorithm>

namespace engine {

namespace {
// Below this share of the picture left out, a cut is not worth it.
constexpr float kMinCut = 0.04f;

// One side of an upright quad, from p0 to p1 sampling t0 to t1, cut down to
// where it samples from lo to hi.
bool CutSide(float lo, float hi, float& p0, float& p1, float& t0, float& t1) {
  const float tMin = std::min(t0, t1), tMax = std::max(t0, t1);
  if (tMin < 0 || tMax > 1 || (tMin >= lo && tMax <= hi)) return true;
  if (tMax <= lo || tMin >= hi) return false;
  const float n0 = std::clamp(t0, lo, hi), n1 = std::clamp(t1, lo, hi);
  const float k = (p1 - p0) / (t1 - t0);
  const float q0 = p0 + (n0 - t0) * k, q1 = p0 + (n1 - t0) * k;
  p0 = q0, p1 = q1, t0 = n0, t1 = n1;
  return true;
}
}  // namespace

void ClearMargins::Row(int y, std::span<const std::uint8_t> in) {
  const int w = static_cast<int>(in.size() / 4);
  int l = 0, r = w - 1;
  while (l < w && in[static_cast<std::size_t>(l) * 4 + 3] == 0) ++l;
  if (l == w) return;
  while (in[static_cast<std::size_t>(r) * 4 + 3] == 0) --r;
  x0_ = std::min(x0_, l), x1_ = std::max(x1_, r), y0_ = std::min(y0_, y), y1_ = std::max(y1_, y);
}

bool ClearMargins::Result(int width, int height, float margin, TexelBox& out) const {
  if (x1_ < 0) {  // all clear: nothing shows
    out = {1, 1, 0, 0};
    return true;
  }
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float x0 = std::max(0.0f, x0_ - margin), x1 = std::min(w, x1_ + 1 + margin);
  const float y0 = std::max(0.0f, y0_ - margin), y1 = std::min(h, y1_ + 1 + margin);
  out = {x0 / w, y0 / h, x1 / w, y1 / h};
  return (x1 - x0) * (y1 - y0) < w * h * (1 - kMinCut);
}

bool CutToShown(const TexelBox& shown, UprightQuad& q) {
  if (shown.empty()) return false;
  return CutSide(shown.u0, shown.u1, q.x0, q.x1, q.u0, q.u1) && CutSide(shown.v0, shown.v1, q.y0, q.y1, q.v0, q.v1);
}

}  // namespace engine
