#include "engine/platform/sdl/SdlGpuRenderBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/io/Log.h"
#include "engine/platform/sdl/Letterbox.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/platform/sdl/TextCache.h"
#include "engine/render/Digest.h"

namespace engine {
namespace {
// Uploaded textures and rendered texts not used for this many frames are freed.
constexpr std::uint64_t kIdleFrames = 120;
// Above this many cached texts, those not used in the last frame go at once.
constexpr std::size_t kMaxTexts = 256;
// Pixels premultiplied for an upload go up in bands of about this many bytes,
// so that a large picture needs no second copy of its size.
constexpr std::size_t kUploadBand = 256u << 10;

// The kept picture's damage is tracked on tiles of this many pixels, and
// drawn again in at most this many rectangles; above this share (percent) of
// the window, the frame is drawn whole.
constexpr int kTile = 32;
constexpr std::size_t kMaxAreas = 10;
constexpr long kWholeShare = 60;
// Frames a new window size must hold before a picture of it is kept.
constexpr int kSettleFrames = 30;
// Shown frames, each changed, whose picture the window must still hold after
// it was shown before the window is trusted to keep its pictures.
constexpr int kKeptChecks = 3;

std::uint8_t Mul8(unsigned x, unsigned y) {
  const unsigned p = x * y + 128;
  return static_cast<std::uint8_t>((p + (p >> 8)) >> 8);
}

// A rectangle around the middle of RGBA `pixels` whose texels are all opaque
// (a panel with soft or rounded edges): the opaque runs through the middle row
// and column, their edges moved in until every texel on them is opaque; then
// a texel of margin for filtering. In texture coordinates from the top-left.
bool OpaqueInside(std::span<const std::uint8_t> pixels, int w, int h, float out[4]) {
  const auto solid = [&](int x, int y) { return pixels[(static_cast<std::size_t>(y) * w + x) * 4 + 3] == 255; };
  const int cx = w / 2, cy = h / 2;
  if (w < 16 || h < 16 || !solid(cx, cy)) return false;
  int x0 = cx, x1 = cx, y0 = cy, y1 = cy;
  while (x0 > 0 && solid(x0 - 1, cy)) --x0;
  while (x1 < w - 1 && solid(x1 + 1, cy)) ++x1;
  while (y0 > 0 && solid(cx, y0 - 1)) --y0;
  while (y1 < h - 1 && solid(cx, y1 + 1)) ++y1;
  const auto row = [&](int y) {
    for (int x = x0; x <= x1; ++x)
      if (!solid(x, y)) return false;
    return true;
  };
  const auto column = [&](int x) {
    for (int y = y0; y <= y1; ++y)
      if (!solid(x, y)) return false;
    return true;
  };
  for (bool moved = true; moved && x1 - x0 >= 8 && y1 - y0 >= 8;) {
    moved = false;
    if (!row(y0)) ++y0, moved = true;
    if (!row(y1)) --y1, moved = true;
    if (!column(x0)) ++x0, moved = true;
    if (!column(x1)) --x1, moved = true;
  }
  if (x1 - x0 < 8 || y1 - y0 < 8) return false;
  for (int y = y0 + 1; y < y1; ++y)  // a hole in the middle (a ring)
    if (!row(y)) return false;
  out[0] = static_cast<float>(x0 + 1) / static_cast<float>(w);
  out[1] = static_cast<float>(y0 + 1) / static_cast<float>(h);
  out[2] = static_cast<float>(x1) / static_cast<float>(w);
  out[3] = static_cast<float>(y1) / static_cast<float>(h);
  return true;
}
}  // namespace

SdlGpuRenderBackend::SdlGpuRenderBackend(std::shared_ptr<SdlScreen> screen)
    : screen_(std::move(screen)), texts_(std::make_unique<TextCache>()) {
  const SDL_BlendMode premultiplied =
      SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                 SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  premultiplied_ = SDL_SetRenderDrawBlendMode(screen_->renderer, premultiplied) == 0;
  blend_ = premultiplied_ ? premultiplied : SDL_BLENDMODE_BLEND;
  if (!premultiplied_)
    log::Warn("render: the renderer has no premultiplied blending; soft edges may look darker than in software");
}

SdlGpuRenderBackend::~SdlGpuRenderBackend() {
  DropTextures();
  if (target_) SDL_DestroyTexture(target_);
  if (frameTarget_) SDL_DestroyTexture(frameTarget_);
}

void SdlGpuRenderBackend::DropTextures() {
  for (auto& [id, up] : textures_) SDL_DestroyTexture(up.texture);
  textures_.clear();
}

void SdlGpuRenderBackend::EvictUnused() {
  for (std::uint64_t id : retired_.Take())
    if (auto up = textures_.find(id); up != textures_.end()) {
      SDL_DestroyTexture(up->second.texture);
      textures_.erase(up);
    }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.lastFrame + kIdleFrames < frame_) {
      SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  // A freed text's uploaded copy is keyed by the texture's id: it goes too.
  texts_->Evict(frame_, kIdleFrames, kMaxTexts, [this](std::uint64_t id) {
    if (auto up = textures_.find(id); up != textures_.end()) {
      SDL_DestroyTexture(up->second.texture);
      textures_.erase(up);
    }
  });
  // The capture target (a whole frame) goes once a frame passes without a read.
  if (target_ && targetLastFrame_ + 1 < frame_) {
    SDL_DestroyTexture(target_);
    target_ = nullptr;
  }
}

void SdlGpuRenderBackend::BeginFrame(int width, int height, Color clear) {
  ++frame_;
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  clear_ = clear;
  draws_.clear();
  corners_.clear();
  readBackValid_ = false;
  EvictUnused();
  inFrame_ = true;
}

const SdlGpuRenderBackend::Uploaded* SdlGpuRenderBackend::Upload(const Texture& texture) {
  Uploaded& up = textures_[texture.id()];
  up.lastFrame = frame_;
  if (up.texture && (up.width != texture.width() || up.height != texture.height())) {
    SDL_DestroyTexture(up.texture);
    up.texture = nullptr;
  }
  if (!up.texture) {
    up.texture = SDL_CreateTexture(screen_->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture.width(),
                                   texture.height());
    if (!up.texture) {
      log::Error(std::string("render: cannot create a texture: ") + SDL_GetError());
      textures_.erase(texture.id());
      return nullptr;
    }
    up.width = texture.width();
    up.height = texture.height();
    up.version = 0;
    up.filter = -1;
  }
  if (up.filter != static_cast<int>(texture.filterMode)) {
    up.filter = static_cast<int>(texture.filterMode);
    SDL_SetTextureScaleMode(up.texture,
                            texture.filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  }
  if (up.version != texture.version()) {
    const auto pixels = texture.pixels();
    bool opaque = texture.format() == TextureFormat::RGB24;
    if (!opaque) {
      opaque = true;
      for (std::size_t i = 3; i < pixels.size() && opaque; i += 4) opaque = pixels[i] == 255;
    }
    if (opaque || !premultiplied_) {
      SDL_UpdateTexture(up.texture, nullptr, pixels.data(), texture.width() * 4);
    } else {
      const std::size_t row = static_cast<std::size_t>(texture.width()) * 4;
      const int band = static_cast<int>(std::max<std::size_t>(1, kUploadBand / row));
      scratch_.resize(row * static_cast<std::size_t>(std::min(band, texture.height())));
      for (int y = 0; y < texture.height(); y += band) {
        const int rows = std::min(band, texture.height() - y);
        const std::uint8_t* in = pixels.data() + row * static_cast<std::size_t>(y);
        for (std::size_t i = 0; i < row * static_cast<std::size_t>(rows); i += 4) {
          const std::uint8_t a = in[i + 3];
          scratch_[i] = Mul8(in[i], a);
          scratch_[i + 1] = Mul8(in[i + 1], a);
          scratch_[i + 2] = Mul8(in[i + 2], a);
          scratch_[i + 3] = a;
        }
        const SDL_Rect part{0, y, texture.width(), rows};
        SDL_UpdateTexture(up.texture, &part, scratch_.data(), static_cast<int>(row));
      }
    }
    up.opaque = opaque;
    up.hasInside = !opaque && OpaqueInside(pixels, texture.width(), texture.height(), up.inside);
    up.version = texture.version();
    ++uploads_;
    // The GPU holds the picture now; a texture that can decode its pixels
    // again (a picture file's) frees them until something reads them.
    texture.ReleasePixels();
  }
  return &up;
}

void SdlGpuRenderBackend::DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                                       std::span<const int> indices, const PixelRect* clip) {
  if (!inFrame_ || vertices.empty() || indices.empty()) return;
  if (clip && clip->empty()) return;
  for (int index : indices)
    if (index < 0 || static_cast<std::size_t>(index) >= vertices.size()) {
      log::Error("render: a triangle index is out of range; the element is not drawn");
      return;
    }
  const Uploaded* up = nullptr;
  if (texture && !texture->empty()) {
    up = Upload(*texture);
    if (!up) return;
  }
  Draw d{up ? up->texture : nullptr, corners_.size(), indices.size() / 3 * 3, !up || up->opaque, clip != nullptr,
         clip ? *clip : PixelRect{}, digest::kSeed};
  // Screen space has y up and uv from the bottom; SDL has both from the top.
  const float h = static_cast<float>(height_);
  bool solidColours = true;
  for (std::size_t i = 0; i < d.count; ++i) {
    const Vertex& v = vertices[indices[i]];
    Rgba8 c = v.color;
    solidColours = solidColours && c.a == 255;
    if (premultiplied_) c = {Mul8(c.r, c.a), Mul8(c.g, c.a), Mul8(c.b, c.a), c.a};
    corners_.push_back({{v.position.x, h - v.position.y}, {c.r, c.g, c.b, c.a}, {v.uv.x, 1.0f - v.uv.y}});
  }
  d.opaque = d.opaque && solidColours;
  if (up && up->hasInside && solidColours) {
    d.solidInside = true;
    std::copy_n(up->inside, 4, d.inside);
  }
  // Whatever changes the draw's pixels: the texture and its pixels, the corners, the clip.
  const std::uint64_t head[4] = {texture ? texture->id() : 0, texture ? texture->version() : 0,
                                 texture ? static_cast<std::uint64_t>(texture->filterMode) : 9,
                                 static_cast<std::uint64_t>(d.count) << 1 | (clip != nullptr)};
  d.digest = digest::Mix(d.digest, head, sizeof head);
  if (clip) d.digest = digest::Mix(d.digest, clip, sizeof *clip);
  d.digest = digest::Mix(d.digest, corners_.data() + d.first, d.count * sizeof(SDL_Vertex));
  draws_.push_back(d);
}

namespace {
// Where a draw may touch the output: the screen, within its clip.
SDL_Rect DrawArea(bool clipped, const PixelRect& clip, PixelRect fit, int logicalHeight, float sx, float sy) {
  SDL_Rect screen{fit.x, fit.y, fit.width, fit.height};
  if (!clipped) return screen;
  const int top = logicalHeight - (clip.y + clip.height);
  const int x0 = fit.x + static_cast<int>(std::lround(clip.x * sx));
  const int y0 = fit.y + static_cast<int>(std::lround(top * sy));
  const int x1 = fit.x + static_cast<int>(std::lround((clip.x + clip.width) * sx));
  const int y1 = fit.y + static_cast<int>(std::lround((top + clip.height) * sy));
  SDL_Rect c{x0, y0, x1 - x0, y1 - y0}, area{};
  if (!SDL_IntersectRect(&c, &screen, &area)) return {};
  return area;
}

// True when two triangles fill their bounding box exactly: an upright quad.
bool CoversItsBox(const SDL_Vertex* corners, std::size_t count, float x0, float y0, float x1, float y1) {
  if (count != 6 || !(x1 > x0 && y1 > y0) || x1 - x0 > 1e7f || y1 - y0 > 1e7f) return false;
  double area = 0;
  for (std::size_t t = 0; t < 6; t += 3) {
    for (std::size_t k = t; k < t + 3; ++k) {
      const SDL_FPoint p = corners[k].position;
      if ((p.x != x0 && p.x != x1) || (p.y != y0 && p.y != y1)) return false;
    }
    const SDL_FPoint a = corners[t].position, b = corners[t + 1].position, c = corners[t + 2].position;
    area += std::abs((double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y)) / 2;
  }
  const double box = (double(x1) - x0) * (double(y1) - y0);
  return std::abs(area - box) <= box * 1e-6;
}
}  // namespace

void SdlGpuRenderBackend::Submit(PixelRect fit, const SDL_Rect* area, bool cull) const {
  SDL_Renderer* r = screen_->renderer;
  const SDL_Rect screen{fit.x, fit.y, fit.width, fit.height};
  const SDL_Rect region = area ? *area : screen;
  // What lies under the last opaque draw that covers the region cannot show.
  std::size_t first = 0;
  bool covered = false;
  for (std::size_t i = cull ? draws_.size() : 0; i-- > 0;) {
    SDL_Rect both{};
    if (SDL_IntersectRect(&covers_[i], &region, &both) && SDL_RectEquals(&both, &region)) {
      first = i;
      covered = true;
      break;
    }
  }
  // Whether the region reaches the bars, if there are any.
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(r, &ow, &oh);  // the target's size while one is set
  SDL_Rect inside{};
  const bool bars = area ? !(SDL_IntersectRect(area, &screen, &inside) && SDL_RectEquals(&inside, area))
                         : !(fit == PixelRect{0, 0, ow, oh});
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_RenderSetClipRect(r, area);
  if (bars) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    if (area)
      SDL_RenderFillRect(r, area);
    else
      SDL_RenderClear(r);
  }
  if (!covered) {
    const Rgba8 c = ToRgba8(clear_);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
    SDL_RenderFillRect(r, &screen);
  }
  const float sx = static_cast<float>(fit.width) / static_cast<float>(width_);
  const float sy = static_cast<float>(fit.height) / static_cast<float>(height_);
  // Consecutive draws that differ in nothing but their corners go to the GPU
  // as one (a head of hair dots is one call, not fifteen hundred).
  SDL_Texture* texture = nullptr;
  bool opaque = false;
  SDL_Rect clipped{0, 0, 0, 0};
  placed_.clear();
  auto flush = [&] {
    if (placed_.empty()) return;
    SDL_RenderSetClipRect(r, &clipped);
    const auto mode = opaque ? SDL_BLENDMODE_NONE : static_cast<SDL_BlendMode>(blend_);
    if (texture)
      SDL_SetTextureBlendMode(texture, mode);
    else
      SDL_SetRenderDrawBlendMode(r, mode);
    SDL_RenderGeometry(r, texture, placed_.data(), static_cast<int>(placed_.size()), nullptr, 0);
    placed_.clear();
  };
  for (std::size_t i = first; i < draws_.size(); ++i) {
    const Draw& d = draws_[i];
    // Nothing spills onto the bars: every draw is clipped to the screen.
    SDL_Rect clip = DrawArea(d.clipped, d.clip, fit, height_, sx, sy), within{};
    if (area) {
      if (!SDL_HasIntersection(&bounds_[i], area) || !SDL_IntersectRect(&clip, area, &within)) continue;
      clip = within;
    }
    if (SDL_RectEmpty(&clip)) continue;
    if (d.texture != texture || d.opaque != opaque || !SDL_RectEquals(&clip, &clipped)) {
      flush();
      texture = d.texture;
      opaque = d.opaque;
      clipped = clip;
    }
    for (std::size_t k = d.first; k < d.first + d.count; ++k) {
      SDL_Vertex v = corners_[k];
      v.position = {fit.x + v.position.x * sx, fit.y + v.position.y * sy};
      placed_.push_back(v);
    }
  }
  flush();
  SDL_RenderSetClipRect(r, nullptr);
}

void SdlGpuRenderBackend::PlaceDraws(PixelRect fit) {
  const float sx = static_cast<float>(fit.width) / static_cast<float>(width_);
  const float sy = static_cast<float>(fit.height) / static_cast<float>(height_);
  bounds_.resize(draws_.size());
  covers_.resize(draws_.size());
  for (std::size_t i = 0; i < draws_.size(); ++i) {
    const Draw& d = draws_[i];
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (std::size_t k = d.first; k < d.first + d.count; ++k) {
      const SDL_FPoint p = corners_[k].position;
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    covers_[i] = {0, 0, 0, 0};
    float c0x = x0, c0y = y0, c1x = x1, c1y = y1;  // what it covers, in logical pixels
    const bool quad = (d.opaque || d.solidInside) && CoversItsBox(&corners_[d.first], d.count, x0, y0, x1, y1);
    if (quad && !d.opaque && !SolidPart(d, x0, y0, x1, y1, c0x, c0y, c1x, c1y)) c1x = c0x;
    if (quad && c1x > c0x && c1y > c0y) {
      // The whole pixels inside it.
      const int cx0 = static_cast<int>(std::ceil(fit.x + c0x * sx)),
                cy0 = static_cast<int>(std::ceil(fit.y + c0y * sy));
      SDL_Rect inner{cx0, cy0, static_cast<int>(std::floor(fit.x + c1x * sx)) - cx0,
                     static_cast<int>(std::floor(fit.y + c1y * sy)) - cy0};
      const SDL_Rect area = DrawArea(d.clipped, d.clip, fit, height_, sx, sy);
      if (!SDL_IntersectRect(&inner, &area, &covers_[i])) covers_[i] = {0, 0, 0, 0};
    }
    // A pixel of margin: whatever the rasterizer's rounding, the draw stays inside.
    const auto lo = [](float v) { return static_cast<int>(std::floor(std::clamp(v, -1e7f, 1e7f))) - 1; };
    const auto hi = [](float v) { return static_cast<int>(std::ceil(std::clamp(v, -1e7f, 1e7f))) + 1; };
    const int bx0 = lo(fit.x + x0 * sx), by0 = lo(fit.y + y0 * sy);
    SDL_Rect box{bx0, by0, hi(fit.x + x1 * sx) - bx0, hi(fit.y + y1 * sy) - by0};
    const SDL_Rect area = DrawArea(d.clipped, d.clip, fit, height_, sx, sy);
    if (!SDL_IntersectRect(&box, &area, &bounds_[i])) bounds_[i] = {0, 0, 0, 0};
  }
}

bool SdlGpuRenderBackend::SolidPart(const Draw& d, float x0, float y0, float x1, float y1, float& c0x, float& c0y,
                                    float& c1x, float& c1y) const {
  // The texture must lie on the quad unturned: u set by x alone, v by y alone.
  float u[2] = {-1, -1}, v[2] = {-1, -1};
  for (std::size_t k = d.first; k < d.first + d.count; ++k) {
    const SDL_Vertex& c = corners_[k];
    float& uu = u[c.position.x == x1];
    float& vv = v[c.position.y == y1];
    if ((uu >= 0 && uu != c.tex_coord.x) || (vv >= 0 && vv != c.tex_coord.y)) return false;
    uu = c.tex_coord.x;
    vv = c.tex_coord.y;
  }
  if (u[0] == u[1] || v[0] == v[1]) return false;
  const auto along = [](float t, float t0, float t1, float p0, float p1) {
    return p0 + (t - t0) / (t1 - t0) * (p1 - p0);
  };
  const float ax = along(d.inside[0], u[0], u[1], x0, x1), bx = along(d.inside[2], u[0], u[1], x0, x1);
  const float ay = along(d.inside[1], v[0], v[1], y0, y1), by = along(d.inside[3], v[0], v[1], y0, y1);
  c0x = std::max(x0, std::min(ax, bx)), c1x = std::min(x1, std::max(ax, bx));
  c0y = std::max(y0, std::min(ay, by)), c1y = std::min(y1, std::max(ay, by));
  return c1x > c0x && c1y > c0y;
}

bool SdlGpuRenderBackend::Damage(std::vector<SDL_Rect>& areas, bool whole) {
  areas.clear();
  if (outputWidth_ <= 0 || outputHeight_ <= 0) return false;
  const std::size_t n = whole ? 0 : lastDigests_.size(), m = draws_.size();
  // The draws both frames share, in the same order: the same start, the same
  // end, and in between each new draw taken by the first old one after the
  // last taken that has its digest. A pixel that only such draws touch, in
  // both frames, is the same.
  std::size_t same = 0, sameEnd = 0;
  while (same < n && same < m && lastDigests_[same] == draws_[same].digest) ++same;
  while (sameEnd < n - same && sameEnd < m - same && lastDigests_[n - 1 - sameEnd] == draws_[m - 1 - sameEnd].digest)
    ++sameEnd;
  matchedOld_.assign(n, true);
  matchedNew_.assign(m, true);
  std::fill(matchedOld_.begin() + static_cast<long>(same), matchedOld_.end() - static_cast<long>(sameEnd), false);
  std::fill(matchedNew_.begin() + static_cast<long>(same), matchedNew_.end() - static_cast<long>(sameEnd), false);
  if (n - sameEnd > same) {
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> old;
    for (std::size_t i = n - sameEnd; i-- > same;) old[lastDigests_[i]].push_back(i);  // last first: pop the first
    std::size_t after = same;  // old draws before this are passed
    for (std::size_t j = same; j < m - sameEnd; ++j) {
      auto it = old.find(draws_[j].digest);
      if (it == old.end()) continue;
      auto& at = it->second;
      while (!at.empty() && at.back() < after) at.pop_back();
      if (at.empty()) continue;
      matchedOld_[at.back()] = matchedNew_[j] = true;
      after = at.back() + 1;
      at.pop_back();
    }
  }
  // The unmatched draws' areas, on a grid of tiles.
  const int cols = (outputWidth_ + kTile - 1) / kTile, rows = (outputHeight_ + kTile - 1) / kTile;
  tiles_.assign(static_cast<std::size_t>(cols) * rows, 0);
  bool any = false;
  auto mark = [&](const SDL_Rect& b) {
    if (SDL_RectEmpty(&b)) return;
    any = true;
    const int c0 = std::clamp(b.x / kTile, 0, cols - 1), c1 = std::clamp((b.x + b.w - 1) / kTile, 0, cols - 1);
    const int r0 = std::clamp(b.y / kTile, 0, rows - 1), r1 = std::clamp((b.y + b.h - 1) / kTile, 0, rows - 1);
    for (int y = r0; y <= r1; ++y) std::fill_n(tiles_.begin() + static_cast<long>(y) * cols + c0, c1 - c0 + 1, 1);
  };
  if (whole) mark({0, 0, outputWidth_, outputHeight_});
  for (std::size_t i = 0; i < n && !whole; ++i)
    if (!matchedOld_[i]) mark(lastBounds_[i]);
  for (std::size_t j = 0; j < m && !whole; ++j)
    if (!matchedNew_[j]) mark(bounds_[j]);
  if (!any) return true;
  // A tile inside what an opaque draw covers needs nothing under that draw:
  // each tile notes the last such draw (0: none, else its index + 1), and
  // areas are made of tiles that agree, so that each starts at its cover.
  starts_.assign(tiles_.size(), 0);
  for (std::size_t i = m; i-- > 0;) {
    const SDL_Rect& c = covers_[i];
    if (SDL_RectEmpty(&c)) continue;
    const int c0 = (c.x + kTile - 1) / kTile, c1 = std::min(cols, (c.x + c.w) / kTile);
    const int r0 = (c.y + kTile - 1) / kTile, r1 = std::min(rows, (c.y + c.h) / kTile);
    for (int y = r0; y < r1; ++y)
      for (int x = c0; x < c1; ++x) {
        const std::size_t t = static_cast<std::size_t>(y) * cols + x;
        if (tiles_[t] && starts_[t] == 0) starts_[t] = i + 1;
      }
  }
  // Runs of marked tiles in each row that start at the same draw, a run
  // joined with the one just above it when they span the same columns.
  std::vector<SDL_Rect> row;
  std::vector<std::size_t> rowStarts, from;  // where each area's draws start
  for (int y = 0; y < rows; ++y) {
    row.clear();
    rowStarts.clear();
    for (int x = 0; x < cols;) {
      const std::size_t t = static_cast<std::size_t>(y) * cols + x;
      if (!tiles_[t]) {
        ++x;
        continue;
      }
      const int x0 = x;
      while (x < cols && tiles_[static_cast<std::size_t>(y) * cols + x] &&
             starts_[static_cast<std::size_t>(y) * cols + x] == starts_[t])
        ++x;
      row.push_back({x0 * kTile, y * kTile, (x - x0) * kTile, kTile});
      rowStarts.push_back(starts_[t]);
    }
    for (std::size_t k = 0; k < row.size(); ++k) {
      const SDL_Rect& run = row[k];
      std::size_t up = 0;
      while (up < areas.size() && !(areas[up].x == run.x && areas[up].w == run.w &&
                                    areas[up].y + areas[up].h == run.y && from[up] == rowStarts[k]))
        ++up;
      if (up < areas.size()) {
        areas[up].h += kTile;
      } else {
        areas.push_back(run);
        from.push_back(rowStarts[k]);
      }
    }
  }
  // Few rectangles: each costs every draw that meets it a call. The pair whose
  // union adds the least is joined until few are left; joining two that
  // start at different draws costs the draws under the later start again.
  const auto size = [](const SDL_Rect& a) { return static_cast<long>(a.w) * a.h; };
  while (areas.size() > kMaxAreas) {
    std::size_t bi = 0, bj = 1;
    long best = -1;
    for (std::size_t i = 0; i < areas.size(); ++i)
      for (std::size_t j = i + 1; j < areas.size(); ++j) {
        SDL_Rect u;
        SDL_UnionRect(&areas[i], &areas[j], &u);
        const long added = size(u) - size(areas[i]) - size(areas[j]) + (from[i] != from[j] ? size(u) : 0);
        if (best < 0 || added < best) best = added, bi = i, bj = j;
      }
    SDL_UnionRect(&areas[bi], &areas[bj], &areas[bi]);
    from[bi] = std::min(from[bi], from[bj]);
    areas.erase(areas.begin() + static_cast<long>(bj));
    from.erase(from.begin() + static_cast<long>(bj));
  }
  const SDL_Rect all{0, 0, outputWidth_, outputHeight_};
  long total = 0;
  for (SDL_Rect& a : areas) {
    SDL_IntersectRect(&a, &all, &a);
    total += size(a);
  }
  // Most of the window: one pass over everything is cheaper.
  return whole || total < size(all) * kWholeShare / 100;
}

bool SdlGpuRenderBackend::PrepareFrameTarget(int width, int height) {
  if (frameTarget_ && targetWidth_ == width && targetHeight_ == height) return true;
  if (frameTarget_) SDL_DestroyTexture(frameTarget_);
  shown_ = false;
  frameTarget_ = SDL_CreateTexture(screen_->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
  targetWidth_ = width;
  targetHeight_ = height;
  if (!frameTarget_) {
    log::Warn(std::string("render: no picture to keep between frames; every frame is drawn whole: ") + SDL_GetError());
    return false;
  }
  SDL_SetTextureScaleMode(frameTarget_, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(frameTarget_, SDL_BLENDMODE_NONE);
  return true;
}

void SdlGpuRenderBackend::CheckWindowKeeps(int width, int height) {
  if (keeps_ != Keeps::Unknown || probe_.empty()) return;
  if (probeWidth_ != width || probeHeight_ != height || screen_->targetResets != probeResets_) {
    probe_.clear();
    return;
  }
  const std::vector<std::uint8_t> now = ReadWindow(width, height);
  if (now.empty() || now != probe_) {
    keeps_ = Keeps::No;
    log::Info("render: the window does not keep its picture once shown; frames are kept in a texture");
  } else if (++keptChecks_ >= kKeptChecks) {
    keeps_ = Keeps::Yes;
    log::Info("render: the window keeps its picture once shown; frames are drawn again only where they change");
  }
  probe_.clear();
}

std::vector<std::uint8_t> SdlGpuRenderBackend::ReadWindow(int width, int height) const {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  if (SDL_RenderReadPixels(screen_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4) != 0)
    pixels.clear();
  return pixels;
}

void SdlGpuRenderBackend::EndFrame() {
  if (!inFrame_) return;
  inFrame_ = false;
  SDL_Renderer* r = screen_->renderer;
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(r, &ow, &oh);
  const PixelRect fit = FitRect({static_cast<float>(ow), static_cast<float>(oh)},
                                {static_cast<float>(width_), static_cast<float>(height_)});
  PlaceDraws(fit);
  // While the window's size changes every frame is drawn whole, straight to
  // the window; the picture is kept again once the size has held a while.
  if (ow != outputWidth_ || oh != outputHeight_) settled_ = 0;
  outputWidth_ = ow;
  outputHeight_ = oh;
  const bool settled = ++settled_ > kSettleFrames;
  // Whether what the window shows now is the last frame, as drawn.
  CheckWindowKeeps(ow, oh);
  // Where this frame differs from the last one, wherever that was drawn.
  std::vector<SDL_Rect> areas;
  const bool small = lastValid_ && fit == lastFit_ && clear_ == lastClear_ && Damage(areas, false);
  const bool unchanged = small && areas.empty();
  redrawnPixels_ = 0;
  drewWhole_ = true;
  if (keeps_ == Keeps::Yes && settled) {
    // The window still holds the last frame: it is drawn again only where
    // this one differs, and nothing is copied.
    if (frameTarget_) {
      SDL_DestroyTexture(frameTarget_);
      frameTarget_ = nullptr;
      targetWidth_ = targetHeight_ = 0;
    }
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderSetViewport(r, nullptr);
    // A frame drawn whole goes in areas too, each from the opaque draw that covers it.
    drewWhole_ = !small || screen_->targetResets != shownResets_;
    if (drewWhole_) Damage(areas, true);
    for (const SDL_Rect& a : areas) {
      Submit(fit, &a, true);
      redrawnPixels_ += static_cast<std::uint64_t>(a.w) * a.h;
    }
    shownResets_ = screen_->targetResets;
  } else if (!settled || !small || !PrepareFrameTarget(ow, oh)) {
    // Most of it changes (a scene slides in): straight to the window, the
    // copy saved; the picture is made again once the frames settle.
    Submit(fit, nullptr, true);
    redrawnPixels_ = static_cast<std::uint64_t>(ow) * oh;
    shown_ = false;
  } else {
    SDL_SetRenderTarget(r, frameTarget_);
    SDL_RenderSetViewport(r, nullptr);
    if (!shown_ || screen_->targetResets != shownResets_) {
      Submit(fit, nullptr, true);
      redrawnPixels_ = static_cast<std::uint64_t>(ow) * oh;
    } else {
      drewWhole_ = false;
      for (const SDL_Rect& a : areas) {
        Submit(fit, &a, true);
        redrawnPixels_ += static_cast<std::uint64_t>(a.w) * a.h;
      }
    }
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderSetViewport(r, nullptr);
    SDL_RenderCopy(r, frameTarget_, nullptr, nullptr);
    shown_ = true;
    shownResets_ = screen_->targetResets;
  }
  // The window now shows this frame. Once the size has settled, a frame that
  // changed is read back, to be compared with what the window holds after it
  // was shown: a window that swaps between buffers would show an older frame.
  if (keeps_ == Keeps::Unknown && settled && !unchanged) {
    probe_ = ReadWindow(ow, oh);
    probeWidth_ = ow;
    probeHeight_ = oh;
    probeResets_ = screen_->targetResets;
  }
  lastValid_ = true;
  lastFit_ = fit;
  lastClear_ = clear_;
  lastDigests_.resize(draws_.size());
  for (std::size_t i = 0; i < draws_.size(); ++i) lastDigests_[i] = draws_[i].digest;
  lastBounds_ = bounds_;
}

PixelRect SdlGpuRenderBackend::frameRect() const {
  if (frame_ == 0) return {};
  return {0, 0, width_, height_};
}

bool SdlGpuRenderBackend::ReadPixels(PixelRect source, Texture& dest, int destX, int destY) const {
  if (frame_ == 0) {
    log::Error("ReadPixels: no frame has been drawn");
    return false;
  }
  if (!readBackValid_) {
    SDL_Renderer* r = screen_->renderer;
    int tw = 0, th = 0;
    if (target_) SDL_QueryTexture(target_, nullptr, nullptr, &tw, &th);
    if (!target_ || tw != width_ || th != height_) {
      if (target_) SDL_DestroyTexture(target_);
      target_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width_, height_);
      if (!target_) {
        log::Error(std::string("ReadPixels: cannot create the capture target: ") + SDL_GetError());
        return false;
      }
    }
    targetLastFrame_ = frame_;
    // The frame's draws once more, at the logical size, into the target
    // that the reads of this frame read from.
    SDL_SetRenderTarget(r, target_);
    SDL_RenderSetViewport(r, nullptr);
    Submit({0, 0, width_, height_}, nullptr, false);
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderSetViewport(r, nullptr);
    readBackValid_ = true;
  }
  // Only the part asked for is read back, not the whole frame.
  const PixelRect part = Intersect(source, {0, 0, width_, height_});
  if (part.empty()) return CopyFromFrame(nullptr, 0, 0, 0, source, dest, destX, destY);  // logs why
  const SDL_Rect area{part.x, height_ - (part.y + part.height), part.width, part.height};
  std::vector<std::uint8_t> readBack(static_cast<std::size_t>(part.width) * part.height * 4);
  SDL_Renderer* r = screen_->renderer;
  SDL_SetRenderTarget(r, target_);
  SDL_RenderSetViewport(r, nullptr);
  const int status = SDL_RenderReadPixels(r, &area, SDL_PIXELFORMAT_RGBA32, readBack.data(), part.width * 4);
  SDL_SetRenderTarget(r, nullptr);
  SDL_RenderSetViewport(r, nullptr);
  if (status != 0) {
    log::Error(std::string("ReadPixels: the renderer cannot read its target: ") + SDL_GetError());
    return false;
  }
  return CopyFromFrame(readBack.data(), part.width, part.height, static_cast<std::size_t>(part.width) * 4,
                       {source.x - part.x, source.y - part.y, source.width, source.height}, dest, destX, destY);
}

const Texture* SdlGpuRenderBackend::RasterizeText(const TextRequest& request) { return texts_->Get(request, frame_); }

}  // namespace engine
