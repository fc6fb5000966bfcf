/*
 * Has the backend rasterize the string at its final screen pixel size, then places the resulting
 * texture in the object's rectangle by alignment. Upright labels go out as a pixel-snapped screen
 * quad, the others as a two-triangle mesh in local space.
 */
#include "engine/render/Text.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Text::Draw(DrawContext& context) const {
  if (text.empty() || color.a <= 0) return;
  const float scale = context.Scale();
  const int pixelSize = static_cast<int>(std::lround(fontSize * scale));
  if (pixelSize < 1) return;

  const Rect r = object().rect();
  // Relies on TextAnchor listing its values row by row, three to a row: LowerCenter is 7, so
  // column 1 and row 2.
  const int column = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
  const int row = static_cast<int>(alignment) / 3;     // 0 upper, 1 middle, 2 lower
  TextRequest request{text, pixelSize, bold, wrap ? std::max(0, static_cast<int>(r.size.x * scale)) : 0, column};
  const Texture* glyphs = context.backend().RasterizeText(request);
  if (!glyphs || glyphs->empty()) return;

  // Back from screen pixels to layout units: 200 pixels at scale 2 take 100 units.
  const Vec2 size{glyphs->width() / scale, glyphs->height() / scale};
  Vec2 min;
  min.x = column == 0 ? r.min.x : column == 1 ? r.center().x - size.x * 0.5f : r.max().x - size.x;
  min.y = row == 0 ? r.max().y - size.y : row == 1 ? r.center().y - size.y * 0.5f : r.min.y;

  const Affine2& m = context.toScreen();
  if (std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f && m.a > 0 && m.d > 0) {
    // Unrotated: put the glyph pixels on whole screen pixels so they stay crisp.
    Vec2 s = m.Apply(min);
    s = {std::round(s.x), std::round(s.y)};
    context.DrawScreenQuad(glyphs, s,
                           s + Vec2{static_cast<float>(glyphs->width()), static_cast<float>(glyphs->height())}, color);
    return;
  }
  const Vec2 local[4] = {min, {min.x + size.x, min.y}, min + size, {min.x, min.y + size.y}};
  const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
  context.DrawMesh(glyphs, local, uvs, color, kQuad);
}

}  // namespace engine
