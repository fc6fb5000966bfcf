/*
 * Turns images into triangles in their object's local space and passes them to
 * DrawContext::DrawMesh, at most one call per image. Image::Draw picks the path: a Sliced sprite
 * with a border goes to DrawSliced, a partly Filled image becomes a polygon in the unit square
 * that is then scaled to the rectangle and the uvs, and the rest is a plain quad. Meshes are built
 * anew on each draw, so nothing has to be invalidated when a field changes.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// Corners must be listed in order around the rectangle: both triangles share the diagonal from
// corner 0 to corner 2.
constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};

// A convex polygon in the unit square, as a triangle fan.
struct UnitMesh {
  std::vector<Vec2> points;
  std::vector<int> indices;

  void Quad(Vec2 min, Vec2 max) {
    points = {min, {max.x, min.y}, max, {min.x, max.y}};
    indices.assign(std::begin(kQuad), std::end(kQuad));
  }
};

// Where a ray from `c` (inside or on the unit square) in direction `d`
// leaves the square.
Vec2 ExitPoint(Vec2 c, Vec2 d) {
  // The nearest side the ray heads for wins. The 1e-7 limits drop a component that is only
  // rounding: cos of 90 degrees comes out near -4e-8, and from a centre at x = 0 it would give t =
  // 0, putting the point on the centre.
  float t = 1e30f;
  if (d.x > 1e-7f) t = std::min(t, (1 - c.x) / d.x);
  if (d.x < -1e-7f) t = std::min(t, -c.x / d.x);
  if (d.y > 1e-7f) t = std::min(t, (1 - c.y) / d.y);
  if (d.y < -1e-7f) t = std::min(t, -c.y / d.y);
  if (t > 1e29f) t = 0;
  return {std::clamp(c.x + d.x * t, 0.0f, 1.0f), std::clamp(c.y + d.y * t, 0.0f, 1.0f)};
}

// The part of the unit square swept by a ray turning about `center` from
// `startDeg` through `sweepDeg` (positive: counter-clockwise). Between two
// consecutive corner directions the square's boundary is one straight
// segment, so the fan through the corners (plus both ends) is exact.
void RadialFill(UnitMesh& mesh, Vec2 center, float startDeg, float sweepDeg) {
  // Both ends of the sweep are points even when no corner lies between them.
  std::vector<float> steps = {0, sweepDeg};
  const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (Vec2 corner : corners) {
    Vec2 d = corner - center;
    // A corner that is the centre itself (Radial90) has no direction.
    if (d.SqrLength() < 1e-12f) continue;
    float a = std::atan2(d.y, d.x) * kRadToDeg - startDeg;
    // Every turn of the corner's direction that falls within the sweep.
    for (int k = -2; k <= 2; ++k) {
      float rel = a + 360.0f * k;
      if (sweepDeg >= 0 ? (rel > 0 && rel < sweepDeg) : (rel < 0 && rel > sweepDeg)) steps.push_back(rel);
    }
  }
  // The fan needs its points in sweep order, or triangles would overlap. From -90 through -180
  // about the middle, the steps 0, -45, -135, -180 give (0.5, 0), (0, 0), (0, 1), (0.5, 1): the
  // left half.
  std::sort(steps.begin(), steps.end(), [&](float x, float y) { return sweepDeg >= 0 ? x < y : x > y; });
  mesh.points = {center};
  for (float s : steps) {
    float r = (startDeg + s) * kDegToRad;
    mesh.points.push_back(ExitPoint(center, {std::cos(r), std::sin(r)}));
  }
  mesh.indices.clear();
  for (int i = 1; i + 1 < static_cast<int>(mesh.points.size()); ++i) {
    mesh.indices.insert(mesh.indices.end(), {0, i, i + 1});
  }
}

void BuildFill(UnitMesh& mesh, Image::FillMethod method, int origin, float amount, bool clockwise) {
  amount = Clamp01(amount);
  switch (method) {
    case Image::FillMethod::Horizontal:
      if (origin == 1)
        mesh.Quad({1 - amount, 0}, {1, 1});
      else
        mesh.Quad({0, 0}, {amount, 1});
      return;
    case Image::FillMethod::Vertical:
      if (origin == 1)
        mesh.Quad({0, 1 - amount}, {1, 1});
      else
        mesh.Quad({0, 0}, {1, amount});
      return;
    case Image::FillMethod::Radial90: {
      // Seen from a corner the square spans a quarter turn, counter-clockwise from kLow; a
      // clockwise fill starts at the far end and sweeps back. Origin 0, clockwise, amount 0.5 runs
      // from 90 to 45 degrees: the triangle (0, 0), (0, 1), (1, 1).
      static constexpr Vec2 kCenter[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      static constexpr float kLow[4] = {0, -90, 180, 90};
      int o = std::clamp(origin, 0, 3);
      float sweep = 90 * amount;
      RadialFill(mesh, kCenter[o], clockwise ? kLow[o] + 90 : kLow[o], clockwise ? -sweep : sweep);
      return;
    }
    case Image::FillMethod::Radial180: {
      static constexpr Vec2 kCenter[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      static constexpr float kLow[4] = {0, -90, 180, 90};
      int o = std::clamp(origin, 0, 3);
      float sweep = 180 * amount;
      RadialFill(mesh, kCenter[o], clockwise ? kLow[o] + 180 : kLow[o], clockwise ? -sweep : sweep);
      return;
    }
    case Image::FillMethod::Radial360: {
      // Angles towards the middle of each side. Origin 1 is the right side here but the left one
      // in Radial180.
      static constexpr float kStart[4] = {-90, 0, 90, 180};
      float sweep = 360 * amount;
      RadialFill(mesh, {0.5f, 0.5f}, kStart[std::clamp(origin, 0, 3)], clockwise ? -sweep : sweep);
      return;
    }
  }
}

// Nine cells between the grid lines xs, ys (local units) showing the
// texture between us, vs (normalized); cells of no size are left out.
void DrawNineCells(DrawContext& context, const Texture* texture, const float xs[4], const float ys[4],
                   const float us[4], const float vs[4], Color color, bool centre) {
  // All cells share one mesh, so the whole image is one draw. Cells don't share corners: up to 36
  // corners and 54 indices.
  std::vector<Vec2> local, uvs;
  std::vector<int> indices;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      if (!centre && row == 1 && col == 1) continue;
      if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
      const int base = static_cast<int>(local.size());
      local.insert(local.end(),
                   {{xs[col], ys[row]}, {xs[col + 1], ys[row]}, {xs[col + 1], ys[row + 1]}, {xs[col], ys[row + 1]}});
      uvs.insert(uvs.end(),
                 {{us[col], vs[row]}, {us[col + 1], vs[row]}, {us[col + 1], vs[row + 1]}, {us[col], vs[row + 1]}});
      for (int k : kQuad) indices.push_back(base + k);
    }
  if (!indices.empty()) context.DrawMesh(texture, local, uvs, color, indices);
}

}  // namespace

void Image::ApplyNativeSize() {
  if (sprite) object().SetSize(sprite->nativeSize());
}

void Image::Draw(DrawContext& context) const {
  if (color.a <= 0) return;
  // Has to come before the mesh is built: an amount of 0 would still yield triangles, all without
  // area.
  if (type == Type::Filled && fillAmount <= 0) return;
  if (type == Type::Sliced && sprite && !sprite->border.empty()) {
    DrawSliced(context);
    return;
  }
  Rect r = object().rect();
  Rect uv = sprite ? sprite->uvRect() : Rect{{0, 0}, {1, 1}};
  const Texture* texture = sprite ? sprite->texture().get() : nullptr;
  // Also taken by a Sliced image without a border, where fillCenter has no effect.
  if (type != Type::Filled || fillAmount >= 1) {
    // The plain quad, without building a mesh (hair draws thousands a frame).
    const Vec2 local[4] = {r.min, {r.max().x, r.min.y}, r.max(), {r.min.x, r.max().y}};
    const Vec2 uvs[4] = {uv.min, {uv.max().x, uv.min.y}, uv.max(), {uv.min.x, uv.max().y}};
    context.DrawMesh(texture, local, uvs, color, kQuad);
    return;
  }
  UnitMesh mesh;
  BuildFill(mesh, fillMethod, fillOrigin, fillAmount, fillClockwise);
  if (mesh.indices.empty()) return;
  std::vector<Vec2> local(mesh.points.size()), uvs(mesh.points.size());
  for (std::size_t i = 0; i < mesh.points.size(); ++i) {
    // One unit point sets both position and uv, so a fill cuts the picture instead of squeezing
    // it: Horizontal at 0.25 on a width of 200 covers 50 units and shows the sprite's left
    // quarter.
    local[i] = r.min + r.size * mesh.points[i];
    uvs[i] = uv.min + uv.size * mesh.points[i];
  }
  context.DrawMesh(texture, local, uvs, color, mesh.indices);
}

void Image::DrawSliced(DrawContext& context) const {
  const Rect r = object().rect();
  const SpriteBorder& b = sprite->border;
  const Rect px = sprite->rect();
  // The uv lines below divide by this size.
  if (px.size.x <= 0 || px.size.y <= 0) return;
  const Rect uv = sprite->uvRect();
  // The left border takes its share first, so the lines can't cross: on 10 pixels, left 8 and
  // right 6 become 8 and 2.
  const float left = std::clamp(b.left, 0.0f, px.size.x), right = std::clamp(b.right, 0.0f, px.size.x - left);
  const float bottom = std::clamp(b.bottom, 0.0f, px.size.y), top = std::clamp(b.top, 0.0f, px.size.y - bottom);
  // One layout unit per texture pixel, as at native size.
  const float sx = left + right > r.size.x ? r.size.x / (left + right) : 1.0f;
  const float sy = bottom + top > r.size.y ? r.size.y / (bottom + top) : 1.0f;
  // With borders 30 and 10 on a width of 20, sx is 0.5: they take 15 and 5, and the middle column,
  // left without width, is skipped by DrawNineCells.
  const float xs[4] = {r.min.x, r.min.x + left * sx, r.max().x - right * sx, r.max().x};
  const float ys[4] = {r.min.y, r.min.y + bottom * sy, r.max().y - top * sy, r.max().y};
  // The uvs use the unscaled borders, so a shrunken border still shows all its texels.
  const float us[4] = {uv.min.x, uv.min.x + uv.size.x * left / px.size.x, uv.max().x - uv.size.x * right / px.size.x,
                       uv.max().x};
  const float vs[4] = {uv.min.y, uv.min.y + uv.size.y * bottom / px.size.y, uv.max().y - uv.size.y * top / px.size.y,
                       uv.max().y};
  DrawNineCells(context, sprite->texture().get(), xs, ys, us, vs, color, fillCenter);
}

void RawImage::Draw(DrawContext& context) const {
  if (color.a <= 0) return;
  Rect r = object().rect();
  const Vec2 local[4] = {r.min, {r.max().x, r.min.y}, r.max(), {r.min.x, r.max().y}};
  const Vec2 u0 = uvRect.min, u1 = uvRect.max();
  const Vec2 uvs[4] = {u0, {u1.x, u0.y}, u1, {u0.x, u1.y}};
  context.DrawMesh(texture.get(), local, uvs, color, kQuad);
}

}  // namespace engine
