#include "engine/render/Graphic.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include "engine/io/Log.h"

namespace engine {

PixelRect Intersect(PixelRect a, PixelRect b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  // Rectangles that only touch count as empty: 0 to 10 and 10 to 20 share no pixel.
  if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

bool CopyFromFrame(const std::uint8_t* frame, int width, int height, std::size_t pitch, PixelRect source, Texture& dest,
                   int destX, int destY) {
  // Clip the source to the frame and, shifted, to the destination.
  PixelRect src = Intersect(source, {0, 0, width, height});
  // What is clipped off one side must shift the other. With source.x -2, width 6 and destX 0, the
  // source becomes x 0, width 4 and lands at 2; a texture 5 wide then cuts both to width 3.
  const int dx = destX + (src.x - source.x), dy = destY + (src.y - source.y);
  const PixelRect dst = Intersect({dx, dy, src.width, src.height}, {0, 0, dest.width(), dest.height()});
  src = {src.x + (dst.x - dx), src.y + (dst.y - dy), dst.width, dst.height};
  if (src.empty()) {
    log::Error("ReadPixels: the rectangle lies outside the frame or the texture");
    return false;
  }
  auto pixels = dest.MutablePixels();
  for (int row = 0; row < src.height; ++row) {
    // Rectangles count rows from the bottom but memory starts at the top: in a frame 100 high, row
    // 0 is memory row 99.
    const int sy = height - 1 - (src.y + row);
    const int ty = dest.height() - 1 - (dst.y + row);
    const std::uint8_t* in = frame + static_cast<std::size_t>(sy) * pitch + static_cast<std::size_t>(src.x) * 4;
    std::uint8_t* o = &pixels[(static_cast<std::size_t>(ty) * dest.width() + dst.x) * 4];
    std::memcpy(o, in, static_cast<std::size_t>(src.width) * 4);
    for (int col = 0; col < src.width; ++col) o[col * 4 + 3] = 255;  // the frame is opaque
  }
  return true;
}

void RenderBackend::DrawQuads(const Texture* texture, std::span<const Quad> quads, const PixelRect* clip) {
  // Kept per thread and only cleared, so their memory is reused by later calls.
  thread_local std::vector<Vertex> vertices;
  thread_local std::vector<int> indices;
  vertices.clear();
  indices.clear();
  for (const Quad& q : quads) {
    // Indices are offset by the vertices already there: the second quad starts at 4 and gives 4,
    // 5, 6, 4, 6, 7.
    const auto first = static_cast<int>(vertices.size());
    vertices.push_back({q.min, q.uvMin, q.color});
    vertices.push_back({{q.max.x, q.min.y}, {q.uvMax.x, q.uvMin.y}, q.color});
    vertices.push_back({q.max, q.uvMax, q.color});
    vertices.push_back({{q.min.x, q.max.y}, {q.uvMin.x, q.uvMax.y}, q.color});
    for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(first + k);
  }
  DrawGeometry(texture, vertices, indices, clip);
}

// TextCache keys its map by this order, so each field that changes the rendering must take part,
// or two different texts would share one picture.
bool TextRequest::operator<(const TextRequest& o) const {
  return std::tie(pixelSize, bold, wrapWidth, align, text) <
         std::tie(o.pixelSize, o.bold, o.wrapWidth, o.align, o.text);
}

namespace {
// Whether triangles at `vertices` (screen pixels) lie wholly off the frame
// and the clip, by more than a pixel: nothing of them can show.
bool OffFrame(std::span<const Vertex> vertices, PixelRect frame, const PixelRect* clip) {
  if (clip) frame = Intersect(frame, *clip);
  if (frame.empty()) return true;
  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (const Vertex& v : vertices) {
    lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)};
    hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)};
  }
  return hi.x < static_cast<float>(frame.x) - 1 || hi.y < static_cast<float>(frame.y) - 1 ||
         lo.x > static_cast<float>(frame.x + frame.width) + 1 || lo.y > static_cast<float>(frame.y + frame.height) + 1;
}
}  // namespace

// The length of (c, d), so the sign is lost: (0, 2) and (0, -2) both give 2.
float DrawContext::Scale() const { return Vec2{toScreen_.c, toScreen_.d}.Length(); }

void DrawContext::DrawMesh(const Texture* texture, std::span<const Vec2> local, std::span<const Vec2> uv, Color color,
                           std::span<const int> indices) {
  if (local.empty() || indices.empty() || color.a <= 0) return;
  Rgba8 c = ToRgba8(color);
  // Quads (most draws) stay on the stack.
  Vertex few[8];
  std::span<Vertex> vertices;
  if (local.size() <= std::size(few)) {
    vertices = std::span<Vertex>(few, local.size());
  } else {
    vertices_.resize(local.size());
    vertices = vertices_;
  }
  for (std::size_t i = 0; i < local.size(); ++i)
    vertices[i] = {toScreen_.Apply(local[i]), i < uv.size() ? uv[i] : Vec2{}, c};
  // A backend that keeps its own copy reads no pixels: the texture is in use all the same.
  if (texture) texture->Touch();
  // A picture not in memory is not made for a draw that cannot show (a
  // customer still far off the screen, whose pixels a worker is making):
  // when the draw comes onto the frame it is drawn then, and a kept layer
  // that lacked it sees a draw come and draws it again there.
  if (texture && !texture->made() && OffFrame(vertices, backend_.frameRect(), clip_)) return;
  backend_.DrawGeometry(texture, vertices, indices, clip_);
}

// The corners are already in screen space, so toScreen_ is not applied, and the texture is
// stretched over the whole quad.
void DrawContext::DrawScreenQuad(const Texture* texture, Vec2 min, Vec2 max, Color color) {
  if (color.a <= 0) return;
  Rgba8 c = ToRgba8(color);
  const Vertex quad[4] = {{min, {0, 0}, c}, {{max.x, min.y}, {1, 0}, c}, {max, {1, 1}, c}, {{min.x, max.y}, {0, 1}, c}};
  static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
  if (texture) texture->Touch();
  backend_.DrawGeometry(texture, quad, kQuad, clip_);
}

void DrawContext::DrawScreenQuads(const Texture* texture, std::span<const Quad> quads) {
  // Each quad carries its own colour, so there is no single alpha to test here.
  if (quads.empty()) return;
  if (texture) texture->Touch();
  backend_.DrawQuads(texture, quads, clip_);
}

void DrawContext::DrawScreenMesh(const Texture* texture, std::span<const Vertex> vertices,
                                 std::span<const int> indices) {
  if (vertices.empty() || indices.empty()) return;
  if (texture) texture->Touch();
  backend_.DrawGeometry(texture, vertices, indices, clip_);
}

}  // namespace engine
