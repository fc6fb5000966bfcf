#include "engine/platform/sdl/SdlGpuRenderBackend.h"

#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "engine/io/Log.h"
#include "engine/platform/sdl/Letterbox.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/platform/sdl/TextCache.h"

namespace engine {
namespace {
// Uploaded textures and rendered texts not used for this many frames are freed.
constexpr std::uint64_t kIdleFrames = 120;
// Above this many cached texts, those not used in the last frame go at once.
constexpr std::size_t kMaxTexts = 256;
// Pixels premultiplied for an upload go up in bands of about this many bytes,
// so that a large picture needs no second copy of its size.
constexpr std::size_t kUploadBand = 256u << 10;
// Pictures of at least this many texels, with no side shorter than this, are
// uploaded smaller while the window shows the screen at half its size or less
// (a line of text is wide and short).
constexpr long kShrinkMinTexels = 128 * 128;
constexpr int kShrinkMinSide = 32;
constexpr int kMaxShrink = 4;
// Freed textures leave free pages inside the C heap that the allocator keeps
// resident; at most this often they are handed back.
constexpr std::uint64_t kTrimFrames = 120;
// A burst's texture of at most this many texels a side goes up padded (see
// Uploaded::padded): thousands of its bits a frame cost half the corners.
constexpr int kMaxPaddedSide = 64;

std::uint8_t Mul8(unsigned x, unsigned y) {
  const unsigned p = x * y + 128;
  return static_cast<std::uint8_t>((p + (p >> 8)) >> 8);
}

// An upright quad (corners a, b, c, d in turn, b beside a, d above or below
// it) cut down to where it samples `shown`; false when nothing of it shows.
bool CutQuad(const TexelBox& shown, SDL_Vertex q[4]) {
  UprightQuad u{q[0].position.x,  q[0].position.y,  q[1].position.x,  q[3].position.y,
                q[0].tex_coord.x, q[0].tex_coord.y, q[1].tex_coord.x, q[3].tex_coord.y};
  if (!CutToShown(shown, u)) return false;
  q[0].position = {u.x0, u.y0}, q[1].position = {u.x1, u.y0}, q[2].position = {u.x1, u.y1},
  q[3].position = {u.x0, u.y1};
  q[0].tex_coord = {u.u0, u.v0}, q[1].tex_coord = {u.u1, u.v0}, q[2].tex_coord = {u.u1, u.v1},
  q[3].tex_coord = {u.u0, u.v1};
  return true;
}

// Texture coordinates of a picture in its padded texture (the top-left quarter).
SDL_FPoint Halved(SDL_FPoint uv) { return {uv.x * 0.5f, uv.y * 0.5f}; }

bool Upright(const SDL_Vertex q[4]) {
  const auto same = [](const SDL_Color& x, const SDL_Color& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
  };
  const SDL_Vertex &a = q[0], &b = q[1], &c = q[2], &d = q[3];
  return a.position.y == b.position.y && c.position.y == d.position.y && a.position.x == d.position.x &&
         b.position.x == c.position.x && a.tex_coord.y == b.tex_coord.y && c.tex_coord.y == d.tex_coord.y &&
         a.tex_coord.x == d.tex_coord.x && b.tex_coord.x == c.tex_coord.x && same(a.color, b.color) &&
         same(a.color, c.color) && same(a.color, d.color);
}

// Where a draw may touch the output: the screen at `fit`, within its clip
// (logical pixels from the bottom-left).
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

// Cuts triangles down to where their texture coordinates lie within 0..1
// (the renderer refuses any outside): a triangle reaching past a part copy's
// texels keeps only what samples them, positions and colours interpolated
// along with the coordinates.
void CutToTexture(std::vector<SDL_Vertex>& triangles, std::vector<SDL_Vertex>& scratch) {
  const auto inside = [](const SDL_Vertex& v) {
    return v.tex_coord.x >= 0 && v.tex_coord.x <= 1 && v.tex_coord.y >= 0 && v.tex_coord.y <= 1;
  };
  if (std::all_of(triangles.begin(), triangles.end(), inside)) return;
  const auto mix = [](const SDL_Vertex& a, const SDL_Vertex& b, float t) {
    const auto byte = [t](Uint8 x, Uint8 y) { return static_cast<Uint8>(std::lround(x + (y - x) * t)); };
    return SDL_Vertex{
        {a.position.x + (b.position.x - a.position.x) * t, a.position.y + (b.position.y - a.position.y) * t},
        {byte(a.color.r, b.color.r), byte(a.color.g, b.color.g), byte(a.color.b, b.color.b),
         byte(a.color.a, b.color.a)},
        {a.tex_coord.x + (b.tex_coord.x - a.tex_coord.x) * t, a.tex_coord.y + (b.tex_coord.y - a.tex_coord.y) * t}};
  };
  scratch.clear();
  std::vector<SDL_Vertex> polygon, next;
  for (std::size_t t = 0; t + 3 <= triangles.size(); t += 3) {
    polygon.assign(triangles.begin() + static_cast<std::ptrdiff_t>(t),
                   triangles.begin() + static_cast<std::ptrdiff_t>(t + 3));
    // One edge of the unit square at a time: u >= 0, u <= 1, v >= 0, v <= 1.
    for (int edge = 0; edge < 4 && !polygon.empty(); ++edge) {
      const auto distance = [edge](const SDL_Vertex& v) {
        const float c = edge < 2 ? v.tex_coord.x : v.tex_coord.y;
        return edge % 2 == 0 ? c : 1 - c;
      };
      next.clear();
      for (std::size_t i = 0; i < polygon.size(); ++i) {
        const SDL_Vertex& a = polygon[i];
        const SDL_Vertex& b = polygon[(i + 1) % polygon.size()];
        const float da = distance(a), db = distance(b);
        if (da >= 0) next.push_back(a);
        if ((da >= 0) != (db >= 0)) next.push_back(mix(a, b, da / (da - db)));
      }
      polygon.swap(next);
    }
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i)
      for (const SDL_Vertex* v : {&polygon[0], &polygon[i], &polygon[i + 1]}) {
        SDL_Vertex c = *v;
        // Rounding may leave a cut corner a hair outside.
        c.tex_coord = {std::clamp(c.tex_coord.x, 0.0f, 1.0f), std::clamp(c.tex_coord.y, 0.0f, 1.0f)};
        scratch.push_back(c);
      }
  }
  triangles.swap(scratch);
}

// The texels of a w x h texture that triangles (output positions, texture
// coordinates from the top-left) sample inside `area`, with one texel of
// margin for filtering; empty when they sample none there.
SDL_Rect SampledTexels(std::span<const SDL_Vertex> triangles, const SDL_Rect& area, int w, int h) {
  float u0 = 1e30f, v0 = 1e30f, u1 = -1e30f, v1 = -1e30f;
  for (std::size_t t = 0; t + 3 <= triangles.size(); t += 3) {
    const SDL_Vertex &a = triangles[t], &b = triangles[t + 1], &c = triangles[t + 2];
    const float px0 = std::min({a.position.x, b.position.x, c.position.x});
    const float px1 = std::max({a.position.x, b.position.x, c.position.x});
    const float py0 = std::min({a.position.y, b.position.y, c.position.y});
    const float py1 = std::max({a.position.y, b.position.y, c.position.y});
    if (px1 < area.x || px0 > area.x + area.w || py1 < area.y || py0 > area.y + area.h) continue;
    float tu0 = std::min({a.tex_coord.x, b.tex_coord.x, c.tex_coord.x});
    float tu1 = std::max({a.tex_coord.x, b.tex_coord.x, c.tex_coord.x});
    float tv0 = std::min({a.tex_coord.y, b.tex_coord.y, c.tex_coord.y});
    float tv1 = std::max({a.tex_coord.y, b.tex_coord.y, c.tex_coord.y});
    // Texture coordinates are affine in the position across a triangle: the
    // area's corners mapped bound what it samples of the triangle.
    const double ex = b.position.x - a.position.x, ey = b.position.y - a.position.y;
    const double fx = c.position.x - a.position.x, fy = c.position.y - a.position.y;
    const double det = ex * fy - fx * ey;
    if (std::abs(det) > 1e-9) {
      const double du1 = b.tex_coord.x - a.tex_coord.x, dv1 = b.tex_coord.y - a.tex_coord.y;
      const double du2 = c.tex_coord.x - a.tex_coord.x, dv2 = c.tex_coord.y - a.tex_coord.y;
      double mu0 = 1e30, mv0 = 1e30, mu1 = -1e30, mv1 = -1e30;
      for (const double x : {double(area.x), double(area.x + area.w)})
        for (const double y : {double(area.y), double(area.y + area.h)}) {
          const double qx = x - a.position.x, qy = y - a.position.y;
          const double s = (qx * fy - fx * qy) / det, r = (ex * qy - qx * ey) / det;
          const double u = a.tex_coord.x + s * du1 + r * du2, v = a.tex_coord.y + s * dv1 + r * dv2;
          mu0 = std::min(mu0, u), mu1 = std::max(mu1, u), mv0 = std::min(mv0, v), mv1 = std::max(mv1, v);
        }
      tu0 = std::max(tu0, static_cast<float>(mu0)), tu1 = std::min(tu1, static_cast<float>(mu1));
      tv0 = std::max(tv0, static_cast<float>(mv0)), tv1 = std::min(tv1, static_cast<float>(mv1));
      if (tu0 > tu1 || tv0 > tv1) continue;
    }
    u0 = std::min(u0, tu0), u1 = std::max(u1, tu1), v0 = std::min(v0, tv0), v1 = std::max(v1, tv1);
  }
  if (u0 > u1 || v0 > v1) return {0, 0, 0, 0};
  const auto texel = [](float t, int n, float round) {
    return static_cast<int>(std::clamp(round + t * n, -1.0f, n + 1.0f));
  };
  const int x0 = std::max(0, texel(u0, w, 0) - 1), x1 = std::min(w, texel(u1, w, 1) + 1);
  const int y0 = std::max(0, texel(v0, h, 0) - 1), y1 = std::min(h, texel(v1, h, 1) + 1);
  if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

SdlGpuRenderBackend::SdlGpuRenderBackend(std::shared_ptr<SdlScreen> screen)
    : screen_(std::move(screen)), texts_(std::make_unique<TextCache>()) {
  const SDL_BlendMode premultiplied =
      SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                 SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  premultiplied_ = SDL_SetRenderDrawBlendMode(screen_->renderer, premultiplied) == 0;
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(screen_->renderer, &info) == 0 && info.name && std::strncmp(info.name, "opengl", 6) == 0)
    glFlush_ = SDL_GL_GetProcAddress("glFlush");
  blend_ = premultiplied_ ? premultiplied : SDL_BLENDMODE_BLEND;
  if (!premultiplied_)
    log::Warn("render: the renderer has no premultiplied blending; soft edges may look darker than in software");
}

SdlGpuRenderBackend::~SdlGpuRenderBackend() {
  DropCaptureParts(true);
  DropTextures();
  DropReplaced();
  if (target_) SDL_DestroyTexture(target_);
}

void SdlGpuRenderBackend::DropTextures() {
  last_ = nullptr;
  for (auto& [id, up] : textures_) SDL_DestroyTexture(up.texture);
  textures_.clear();
}

void SdlGpuRenderBackend::DropCaptureParts(bool all) {
  std::erase_if(captureParts_, [&](const CapturePart& p) {
    const bool gone = all || (p.usedFrame != 0 && p.usedFrame < frame_) || p.madeFrame + kIdleFrames < frame_;
    if (gone) SDL_DestroyTexture(p.texture);
    return gone;
  });
  std::erase_if(captureWanted_, [&](const auto& wanted) { return wanted.second.frame + kIdleFrames < frame_; });
}

void SdlGpuRenderBackend::DropReplaced() {
  for (SDL_Texture* t : replaced_) SDL_DestroyTexture(t);
  replaced_.clear();
}

void SdlGpuRenderBackend::EvictUnused() {
  last_ = nullptr;
  const std::size_t held = textures_.size();
  for (std::uint64_t id : retired_.Take()) retiredSince_.insert(id);
  for (std::uint64_t id : retiredSince_)
    if (auto up = textures_.find(id); up != textures_.end()) {
      SDL_DestroyTexture(up->second.texture);
      textures_.erase(up);
    }
  retiredSince_.clear();
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A resident texture's upload stays: the texture let its own pixels go for it.
    if (!it->second.resident && it->second.lastFrame + kIdleFrames < frame_) {
      SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  // The driver frees a texture's storage once it has drawn what used it, so
  // the pages go back a while after the textures did (in the game, a window
  // run's peak is some 6 MB lower for it).
  freedSinceTrim_ = freedSinceTrim_ || textures_.size() < held;
  if (freedSinceTrim_ && frame_ >= lastTrim_ + kTrimFrames) {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    freedSinceTrim_ = false;
    lastTrim_ = frame_;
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
  DropReplaced();
  if (!captureParts_.empty() || !captureWanted_.empty()) DropCaptureParts(false);
  readBackValid_ = false;
  // The draws are placed in the window as they come: the screen fitted into
  // it, letterboxed.
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(screen_->renderer, &ow, &oh);
  fit_ = FitRect({static_cast<float>(ow), static_cast<float>(oh)},
                 {static_cast<float>(width_), static_cast<float>(height_)});
  // A window shown at no size (hidden away) still keeps draws a capture can place.
  if (fit_.empty()) fit_ = {0, 0, width_, height_};
  sx_ = static_cast<float>(fit_.width) / static_cast<float>(width_);
  sy_ = static_cast<float>(fit_.height) / static_cast<float>(height_);
  // Textures at the size the window shows them: halved (or quartered) while
  // the window is at most half (a quarter) of the logical size.
  const float scale = std::min(static_cast<float>(ow) / width_, static_cast<float>(oh) / height_);
  shrink_ = 1;
  while (shrink_ < kMaxShrink && scale > 0 && scale * shrink_ * 2 <= 1.0f) shrink_ *= 2;
  EvictUnused();
  inFrame_ = true;
}

int SdlGpuRenderBackend::ShrinkOf(const Texture& texture) const {
  // Small pictures cost little, and those sampled texel by texel keep every texel.
  if (shrink_ == 1 || texture.filterMode == FilterMode::Point || texture.width() < kShrinkMinSide ||
      texture.height() < kShrinkMinSide || static_cast<long>(texture.width()) * texture.height() < kShrinkMinTexels)
    return 1;
  return shrink_;
}

SDL_Texture* SdlGpuRenderBackend::Create(const Texture& texture, int shrink, Uploaded& up) {
  const int pad = up.padded ? 2 : 1;
  const int w = (texture.width() + shrink - 1) / shrink * pad, h = (texture.height() + shrink - 1) / shrink * pad;
  SDL_Texture* made = SDL_CreateTexture(screen_->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!made) {
    log::Error(std::string("render: cannot create a texture: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureScaleMode(made, texture.filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(made, static_cast<SDL_BlendMode>(blend_));
  Write(made, texture, shrink, up);
  return made;
}

SDL_Texture* SdlGpuRenderBackend::CreatePart(const Texture& texture, const SDL_Rect& texels) const {
  SDL_Texture* made =
      SDL_CreateTexture(screen_->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texels.w, texels.h);
  if (!made) {
    log::Error(std::string("render: cannot create a texture: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureScaleMode(made, texture.filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(made, static_cast<SDL_BlendMode>(blend_));
  const std::size_t out = static_cast<std::size_t>(texels.w) * 4;
  const int band = static_cast<int>(std::max<std::size_t>(1, kUploadBand / out));
  scratch_.resize(out * static_cast<std::size_t>(std::min(band, texels.h)));
  texture.ForEachRow([&](int y, std::span<const std::uint8_t> in) {
    const int k = y - texels.y;
    if (k < 0 || k >= texels.h) return;
    std::uint8_t* o = scratch_.data() + out * static_cast<std::size_t>(k % band);
    Premultiply(in.data() + static_cast<std::size_t>(texels.x) * 4, o, out);
    if (k % band == band - 1 || k == texels.h - 1) {
      const SDL_Rect part{0, k - k % band, texels.w, k % band + 1};
      SDL_UpdateTexture(made, &part, scratch_.data(), static_cast<int>(out));
    }
  });
  return made;
}

void SdlGpuRenderBackend::Premultiply(const std::uint8_t* in, std::uint8_t* out, std::size_t bytes) const {
  for (std::size_t i = 0; i < bytes; i += 4) {
    const std::uint8_t a = in[i + 3];
    out[i] = premultiplied_ ? Mul8(in[i], a) : in[i];
    out[i + 1] = premultiplied_ ? Mul8(in[i + 1], a) : in[i + 1];
    out[i + 2] = premultiplied_ ? Mul8(in[i + 2], a) : in[i + 2];
    out[i + 3] = a;
  }
}

void SdlGpuRenderBackend::Write(SDL_Texture* into, const Texture& texture, int shrink, Uploaded& up) {
  if (up.padded) return WritePadded(into, texture, up);
  // The rows go up in bands as they come (a picture from a file is decoded a
  // row at a time), so no copy of the picture's size is made.
  const int w = (texture.width() + shrink - 1) / shrink, h = (texture.height() + shrink - 1) / shrink;
  const std::size_t out = static_cast<std::size_t>(w) * 4;
  const int band = static_cast<int>(std::max<std::size_t>(1, kUploadBand / out));
  scratch_.resize(out * static_cast<std::size_t>(std::min(band, h)));
  std::vector<unsigned> sums(shrink > 1 ? static_cast<std::size_t>(w) * 4 : 0);
  ClearMargins margins;
  texture.ForEachRow([&](int y, std::span<const std::uint8_t> in) {
    margins.Row(y, in);
    const int oy = y / shrink;
    std::uint8_t* o = scratch_.data() + out * static_cast<std::size_t>(oy % band);
    if (shrink == 1) {
      Premultiply(in.data(), o, out);
    } else {
      // Each shrink x shrink block becomes its mean, alpha-weighted (as
      // premultiplied colours are averaged); blocks at the right and bottom
      // edges average the texels they have.
      if (y % shrink == 0) std::fill(sums.begin(), sums.end(), 0u);
      for (int x = 0; x < texture.width(); ++x) {
        const std::uint8_t* p = in.data() + static_cast<std::size_t>(x) * 4;
        unsigned* sum = sums.data() + static_cast<std::size_t>(x / shrink) * 4;
        const unsigned a = p[3];
        sum[0] += p[0] * a, sum[1] += p[1] * a, sum[2] += p[2] * a, sum[3] += a;
      }
      if (y % shrink != shrink - 1 && y != texture.height() - 1) return;
      const int rows = y % shrink + 1;
      for (int x = 0; x < w; ++x) {
        const unsigned* sum = sums.data() + static_cast<std::size_t>(x) * 4;
        const unsigned n = static_cast<unsigned>(rows * (std::min(texture.width(), (x + 1) * shrink) - x * shrink));
        std::uint8_t* t = o + static_cast<std::size_t>(x) * 4;
        if (premultiplied_ || sum[3] == 0) {
          const unsigned d = n * 255;
          for (int c = 0; c < 3; ++c) t[c] = static_cast<std::uint8_t>((sum[c] + d / 2) / d);
        } else {
          for (int c = 0; c < 3; ++c) t[c] = static_cast<std::uint8_t>((sum[c] + sum[3] / 2) / sum[3]);
        }
        t[3] = static_cast<std::uint8_t>((sum[3] + n / 2) / n);
      }
    }
    if (oy % band == band - 1 || oy == h - 1) {
      const SDL_Rect part{0, oy - oy % band, w, oy % band + 1};
      SDL_UpdateTexture(into, &part, scratch_.data(), static_cast<int>(out));
      counts_.uploadedBytes += out * static_cast<std::size_t>(part.h);
    }
  });
  // The GPU holds the picture now; a texture that can decode its pixels
  // again (a picture file's) frees them until something reads them.
  texture.ReleasePixels();
  // Filtering reaches half a texel (of the upload) past a texel, a smaller
  // upload's block up to a block less one texel past its texels; a little
  // more for rounding.
  up.hasShown = margins.Result(texture.width(), texture.height(), 1.5f * static_cast<float>(shrink) - 0.95f, up.shown);
}

void SdlGpuRenderBackend::WritePadded(SDL_Texture* into, const Texture& texture, Uploaded& up) {
  const int w = texture.width(), h = texture.height();
  const std::size_t row = static_cast<std::size_t>(w) * 2 * 4;
  scratch_.resize(row * static_cast<std::size_t>(h) * 2);
  ClearMargins margins;
  texture.ForEachRow([&](int y, std::span<const std::uint8_t> in) {
    margins.Row(y, in);
    std::uint8_t* o = scratch_.data() + row * static_cast<std::size_t>(y);
    Premultiply(in.data(), o, static_cast<std::size_t>(w) * 4);
    for (int x = w; x < 2 * w; ++x) std::memcpy(o + static_cast<std::size_t>(x) * 4, o + (w - 1) * 4, 4);
  });
  for (int y = h; y < 2 * h; ++y)
    std::memcpy(scratch_.data() + row * static_cast<std::size_t>(y), scratch_.data() + row * (h - 1), row);
  SDL_UpdateTexture(into, nullptr, scratch_.data(), static_cast<int>(row));
  counts_.uploadedBytes += scratch_.size();
  texture.ReleasePixels();
  up.hasShown = margins.Result(w, h, 0.55f, up.shown);
}

const SdlGpuRenderBackend::Uploaded* SdlGpuRenderBackend::Upload(const Texture& texture, bool bits) {
  // Draws of one texture come in runs (a head of hair dots): the last one
  // found is looked at first.
  if (!last_ || lastId_ != texture.id()) last_ = &textures_[texture.id()], lastId_ = texture.id();
  Uploaded& up = *last_;
  up.lastFrame = frame_;
  up.resident = texture.resident;
  const int shrink = ShrinkOf(texture);
  // Once drawn as bits, a small texture stays padded, however else it is drawn.
  const bool padded =
      (up.padded || bits) && shrink == 1 && texture.width() <= kMaxPaddedSide && texture.height() <= kMaxPaddedSide;
  if (up.texture &&
      (up.width != texture.width() || up.height != texture.height() || up.shrink != shrink || up.padded != padded)) {
    // Draws made before this one this frame (or a capture of it) still draw it.
    replaced_.push_back(up.texture);
    up.texture = nullptr;
  }
  up.padded = padded;
  if (!up.texture) {
    up.texture = Create(texture, shrink, up);
    if (!up.texture) {
      last_ = nullptr;
      textures_.erase(texture.id());
      return nullptr;
    }
    up.width = texture.width();
    up.height = texture.height();
    up.shrink = shrink;
    up.filter = static_cast<int>(texture.filterMode);
    up.version = texture.version();
    ++counts_.uploads;
  } else if (up.version != texture.version()) {
    Write(up.texture, texture, shrink, up);
    up.version = texture.version();
    ++counts_.uploads;
  }
  if (up.filter != static_cast<int>(texture.filterMode)) {
    up.filter = static_cast<int>(texture.filterMode);
    SDL_SetTextureScaleMode(up.texture,
                            texture.filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  }
  return &up;
}

bool SdlGpuRenderBackend::BeginDraw(const Texture* texture, float x0, float y0, float x1, float y1,
                                    const PixelRect* clip, bool bits, const Uploaded*& up) {
  // A draw wholly outside the screen (a customer waiting beside it) or its
  // clip shows nothing: its texture need not be uploaded at all.
  const PixelRect within = clip ? Intersect(*clip, {0, 0, width_, height_}) : PixelRect{0, 0, width_, height_};
  if (!(x1 > within.x && x0 < within.x + within.width && y1 > within.y && y0 < within.y + within.height)) return false;
  up = nullptr;
  if (texture && !texture->empty()) {
    up = Upload(*texture, bits);
    if (!up) return false;
  }
  return true;
}

void SdlGpuRenderBackend::EndDraw(const Uploaded* up, const Texture* texture, std::size_t first,
                                  const PixelRect* clip) {
  if (corners_.size() == first) return;  // nothing of it shows
  draws_.push_back({up ? up->texture : nullptr, up && up->shrink > 1 ? texture : nullptr, first,
                    corners_.size() - first, clip != nullptr, clip ? *clip : PixelRect{}});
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
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (int index : indices) {
    const Vec2 p = vertices[index].position;
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  const Uploaded* up = nullptr;
  if (!BeginDraw(texture, x0, y0, x1, y1, clip, false, up)) return;
  // Screen space has y up and uv from the bottom; the window has both from
  // the top, the screen fitted into it.
  // Each vertex is placed once, however many triangles share it, and a
  // colour shared by the next is premultiplied once (most draws are quads
  // of one colour).
  const float h = static_cast<float>(height_), ox = static_cast<float>(fit_.x), oy = static_cast<float>(fit_.y);
  SDL_Vertex few[8];
  SDL_Vertex* placed = few;
  if (vertices.size() > std::size(few)) {
    mesh_.resize(vertices.size());
    placed = mesh_.data();
  }
  Rgba8 from = vertices[0].color;
  from.a = static_cast<std::uint8_t>(~from.a);  // unlike the first
  SDL_Color colour{};
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const Vertex& v = vertices[i];
    if (!(v.color == from)) {
      from = v.color;
      const Rgba8 c =
          premultiplied_ ? Rgba8{Mul8(from.r, from.a), Mul8(from.g, from.a), Mul8(from.b, from.a), from.a} : from;
      colour = {c.r, c.g, c.b, c.a};
    }
    placed[i] = {{ox + v.position.x * sx_, oy + (h - v.position.y) * sy_}, colour, {v.uv.x, 1.0f - v.uv.y}};
  }
  const auto corner = [placed](int index) { return placed[index]; };
  const std::size_t first = corners_.size();
  const std::size_t count = indices.size() / 3 * 3;
  // An upright quad (two triangles a b c, a c d) of a texture with clear
  // margins is drawn only between them: the same pixels, fewer of them.
  const TexelBox* shown = up && up->hasShown ? &up->shown : nullptr;
  constexpr std::size_t kQuadCorners = 6;
  for (std::size_t t = 0; t < count; t += kQuadCorners) {
    const std::size_t n = std::min(kQuadCorners, count - t);
    if (shown && n == kQuadCorners && indices[t + 3] == indices[t] && indices[t + 4] == indices[t + 2]) {
      SDL_Vertex q[4] = {corner(indices[t]), corner(indices[t + 1]), corner(indices[t + 2]), corner(indices[t + 5])};
      if (Upright(q)) {
        if (CutQuad(*shown, q))
          for (int k : {0, 1, 2, 0, 2, 3}) corners_.push_back(q[k]);
        continue;
      }
    }
    for (std::size_t k = t; k < t + n; ++k) corners_.push_back(corner(indices[k]));
  }
  // Cut in the picture's own coordinates, drawn from its padded texture.
  if (up && up->padded)
    for (std::size_t k = first; k < corners_.size(); ++k) corners_[k].tex_coord = Halved(corners_[k].tex_coord);
  EndDraw(up, texture, first, clip);
}

void SdlGpuRenderBackend::DrawQuads(const Texture* texture, std::span<const Quad> quads, const PixelRect* clip) {
  if (!inFrame_ || quads.empty() || (clip && clip->empty())) return;
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const Quad& q : quads) {
    x0 = std::min({x0, q.min.x, q.max.x}), y0 = std::min({y0, q.min.y, q.max.y});
    x1 = std::max({x1, q.min.x, q.max.x}), y1 = std::max({y1, q.min.y, q.max.y});
  }
  const Uploaded* up = nullptr;
  if (!BeginDraw(texture, x0, y0, x1, y1, clip, true, up)) return;
  // As DrawGeometry places each one's two triangles, cut down alike; a
  // burst's quads share their colour, premultiplied once. A burst's bits
  // fill thousands of quads a frame: each is written in place, and one that
  // shows the whole texture is cut by the same share of its sides as every
  // other such.
  const float h = static_cast<float>(height_), ox = static_cast<float>(fit_.x), oy = static_cast<float>(fit_.y);
  const float left = ox, right = ox + static_cast<float>(fit_.width);
  const float top = oy, bottom = oy + static_cast<float>(fit_.height);
  const TexelBox* shown = up && up->hasShown ? &up->shown : nullptr;
  if (shown && shown->empty()) return;  // every texel clear
  const TexelBox cut = shown ? *shown : TexelBox{};
  const bool padded = up && up->padded;
  // A padded texture clear past its right and bottom margins samples
  // nothing but clear texels beyond a bit cut to them: one triangle twice
  // the bit's size a side, from its top-left texel, draws the same pixels.
  const bool triangles = padded && shown && cut.u1 < 1 && cut.v1 < 1;
  Rgba8 from = quads[0].color;
  from.a = static_cast<std::uint8_t>(~from.a);  // unlike the first
  SDL_Color colour{};
  const std::size_t first = corners_.size();
  corners_.resize(first + quads.size() * 6);
  SDL_Vertex* out = corners_.data() + first;
  for (const Quad& q : quads) {
    if (!(q.color == from)) {
      from = q.color;
      const Rgba8 c =
          premultiplied_ ? Rgba8{Mul8(from.r, from.a), Mul8(from.g, from.a), Mul8(from.b, from.a), from.a} : from;
      colour = {c.r, c.g, c.b, c.a};
    }
    float ax = ox + q.min.x * sx_, bx = ox + q.max.x * sx_;
    float ay = oy + (h - q.min.y) * sy_, by = oy + (h - q.max.y) * sy_;
    // Off the screen: nothing of it shows.
    if (std::max(ax, bx) <= left || std::min(ax, bx) >= right || std::max(ay, by) <= top || std::min(ay, by) >= bottom)
      continue;
    float u0 = q.uvMin.x, u1 = q.uvMax.x, v0 = 1.0f - q.uvMin.y, v1 = 1.0f - q.uvMax.y;
    if (shown) {
      if (u0 == 0 && u1 == 1 && v0 == 1 && v1 == 0) {
        // u runs from 0 at ax to 1 at bx, v from 0 at by to 1 at ay.
        const float dx = bx - ax, dy = ay - by;
        const float nax = ax + dx * cut.u0, nbx = ax + dx * cut.u1;
        const float nay = by + dy * cut.v1, nby = by + dy * cut.v0;
        ax = nax, bx = nbx, ay = nay, by = nby;
        if (triangles) {
          // From the top-left texel (cut.u0, cut.v0 at ax, by) on along both sides.
          const float u2 = std::min(1.0f, (2 * cut.u1 - cut.u0) * 0.5f);
          const float v2 = std::min(1.0f, (2 * cut.v1 - cut.v0) * 0.5f);
          const SDL_FPoint t{cut.u0 * 0.5f, cut.v0 * 0.5f};
          out[0] = {{ax, by}, colour, t};
          out[1] = {{2 * bx - ax, by}, colour, {u2, t.y}};
          out[2] = {{ax, 2 * ay - by}, colour, {t.x, v2}};
          out += 3;
          continue;
        }
        u0 = cut.u0, u1 = cut.u1, v0 = cut.v1, v1 = cut.v0;
      } else {
        UprightQuad c{ax, ay, bx, by, u0, v0, u1, v1};
        if (!CutToShown(cut, c)) continue;
        ax = c.x0, ay = c.y0, bx = c.x1, by = c.y1, u0 = c.u0, v0 = c.v0, u1 = c.u1, v1 = c.v1;
      }
    }
    if (padded) u0 *= 0.5f, u1 *= 0.5f, v0 *= 0.5f, v1 *= 0.5f;
    const SDL_Vertex a{{ax, ay}, colour, {u0, v0}}, b{{bx, ay}, colour, {u1, v0}};
    const SDL_Vertex c{{bx, by}, colour, {u1, v1}}, d{{ax, by}, colour, {u0, v1}};
    out[0] = a, out[1] = b, out[2] = c, out[3] = a, out[4] = c, out[5] = d;
    out += 6;
  }
  corners_.resize(static_cast<std::size_t>(out - corners_.data()));
  EndDraw(up, texture, first, clip);
}

void SdlGpuRenderBackend::Clear(PixelRect fit) const {
  SDL_Renderer* r = screen_->renderer;
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(r, &ow, &oh);  // the target's size while one is set
  if (!(fit == PixelRect{0, 0, ow, oh})) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
  }
  const Rgba8 c = ToRgba8(clear_);
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
  const SDL_Rect screen{fit.x, fit.y, fit.width, fit.height};
  SDL_RenderFillRect(r, &screen);
  SDL_SetRenderDrawBlendMode(r, static_cast<SDL_BlendMode>(blend_));
}

void SdlGpuRenderBackend::DrawToWindow() {
  SDL_Renderer* r = screen_->renderer;
  Clear(fit_);
  // Nothing spills onto the bars: every draw is clipped to the screen.
  batches_.Clear();
  for (const Draw& d : draws_) {
    const SDL_Rect area = DrawArea(d.clipped, d.clip, fit_, height_, sx_, sy_);
    if (SDL_RectEmpty(&area)) continue;
    batches_.Add({reinterpret_cast<std::uintptr_t>(d.texture), true, {area.x, area.y, area.w, area.h}}, d.first,
                 d.count);
  }
  PixelRect clipped{-1, -1, -1, -1};
  for (const Batch& b : batches_.batches()) {
    if (!(b.state.clip == clipped)) {
      clipped = b.state.clip;
      const SDL_Rect clip{clipped.x, clipped.y, clipped.width, clipped.height};
      SDL_RenderSetClipRect(r, &clip);
    }
    if (SDL_RenderGeometry(r, reinterpret_cast<SDL_Texture*>(b.state.texture), corners_.data() + b.first,
                           static_cast<int>(b.count), nullptr, 0) != 0 &&
        !geometryRefused_) {
      geometryRefused_ = true;  // said once: it would be said every frame
      log::Error(std::string("render: the renderer refused a draw: ") + SDL_GetError());
    }
    ++counts_.drawCalls;
    counts_.vertices += b.count;
  }
  SDL_RenderSetClipRect(r, nullptr);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(r, &ow, &oh);
  screen_->bars.Fill(r, ow, oh, fit_);
}

bool SdlGpuRenderBackend::PlaceForCapture(const Draw& d, PixelRect fit, const SDL_Rect& output, SDL_Rect& shown) const {
  const float sx = static_cast<float>(fit.width) / static_cast<float>(width_);
  const float sy = static_cast<float>(fit.height) / static_cast<float>(height_);
  // The window's corners placed at `fit` instead.
  const float kx = static_cast<float>(fit.width) / static_cast<float>(fit_.width);
  const float ky = static_cast<float>(fit.height) / static_cast<float>(fit_.height);
  SDL_Rect clip = DrawArea(d.clipped, d.clip, fit, height_, sx, sy);
  // A capture's target holds only part of the screen: what lies outside
  // it is not drawn (nor copied whole for it).
  if (!SDL_IntersectRect(&clip, &output, &shown)) return false;
  placed_.clear();
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (std::size_t k = d.first; k < d.first + d.count; ++k) {
    SDL_Vertex v = corners_[k];
    v.position = {fit.x + (v.position.x - fit_.x) * kx, fit.y + (v.position.y - fit_.y) * ky};
    placed_.push_back(v);
    x0 = std::min(x0, v.position.x), y0 = std::min(y0, v.position.y);
    x1 = std::max(x1, v.position.x), y1 = std::max(y1, v.position.y);
  }
  const SDL_Rect box{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                     static_cast<int>(std::ceil(x1 - x0)) + 3, static_cast<int>(std::ceil(y1 - y0)) + 3};
  return SDL_HasIntersection(&box, &shown);
}

namespace {
// A capture of `area` (logical, from the bottom-left) draws the logical
// screen at this place in its target of the area's size.
PixelRect CaptureFit(PixelRect area, int width, int height) {
  return {-area.x, area.y + area.height - height, width, height};
}
}  // namespace

void SdlGpuRenderBackend::DrawWhole(PixelRect fit) const {
  SDL_Renderer* r = screen_->renderer;
  Clear(fit);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(r, &ow, &oh);
  const SDL_Rect output{0, 0, ow, oh};
  SDL_Rect shown{};
  for (const Draw& d : draws_) {
    if (!PlaceForCapture(d, fit, output, shown)) continue;
    SDL_Texture* drawn = d.texture;
    bool madeHere = false;
    const Texture* source = d.source && !retiredSince_.contains(d.source->id()) ? d.source : nullptr;
    if (source) {
      // Textures uploaded smaller for the window are drawn from their own
      // pixels: only the texels these draws sample within the target, whole.
      const SDL_Rect texels = SampledTexels(placed_, shown, source->width(), source->height());
      if (SDL_RectEmpty(&texels)) continue;  // nothing of them shows in the target
      // A copy made ahead of these very texels, or one made now.
      const auto ahead = std::find_if(captureParts_.begin(), captureParts_.end(), [&](const CapturePart& p) {
        return p.id == source->id() && p.version == source->version() &&
               p.texels == PixelRect{texels.x, texels.y, texels.w, texels.h};
      });
      SDL_Texture* part = nullptr;
      if (ahead != captureParts_.end()) {
        part = ahead->texture;
        ahead->usedFrame = frame_;
      } else if ((part = CreatePart(*source, texels))) {
        source->ReleasePixels();
        madeHere = true;
      }
      if (part) {
        drawn = part;
        for (SDL_Vertex& v : placed_)
          v.tex_coord = {(v.tex_coord.x * source->width() - texels.x) / texels.w,
                         (v.tex_coord.y * source->height() - texels.y) / texels.h};
        CutToTexture(placed_, cut_);
      }
    }
    SDL_RenderSetClipRect(r, &shown);
    if (!placed_.empty() &&
        SDL_RenderGeometry(r, drawn, placed_.data(), static_cast<int>(placed_.size()), nullptr, 0) != 0 &&
        !geometryRefused_) {
      geometryRefused_ = true;
      log::Error(std::string("render: the renderer refused a draw: ") + SDL_GetError());
    }
    // One whole-size copy at a time: it goes as soon as its draws are made
    // (the driver frees it once it has drawn them: it is told to start).
    if (madeHere) {
      SDL_DestroyTexture(drawn);
      SDL_RenderFlush(r);
      if (glFlush_) reinterpret_cast<void (*)()>(glFlush_)();
    }
  }
  SDL_RenderSetClipRect(r, nullptr);
}

void SdlGpuRenderBackend::MakeCaptureParts() {
  // The texels a coming capture will draw of each wanted picture, copied
  // whole-size as soon as its pixels are made (elsewhere): the pixels can
  // go then, and only the part the capture shows stays, on the GPU.
  std::vector<const Texture*> taken;
  for (const Draw& d : draws_) {
    if (!d.source || !d.source->made()) continue;
    const auto wanted = captureWanted_.find(d.source->id());
    if (wanted == captureWanted_.end()) continue;
    const PixelRect area = Intersect(wanted->second.area, {0, 0, width_, height_});
    if (area.empty()) continue;
    SDL_Rect shown{};
    if (!PlaceForCapture(d, CaptureFit(area, width_, height_), {0, 0, area.width, area.height}, shown)) continue;
    const SDL_Rect texels = SampledTexels(placed_, shown, d.source->width(), d.source->height());
    if (SDL_RectEmpty(&texels)) continue;
    const Texture& source = *d.source;
    const bool have = std::any_of(captureParts_.begin(), captureParts_.end(), [&](const CapturePart& p) {
      return p.id == source.id() && p.version == source.version() &&
             p.texels == PixelRect{texels.x, texels.y, texels.w, texels.h};
    });
    if (!have)
      if (SDL_Texture* part = CreatePart(source, texels))
        captureParts_.push_back(
            {source.id(), source.version(), {texels.x, texels.y, texels.w, texels.h}, part, frame_, 0});
    taken.push_back(&source);
  }
  for (const Texture* t : taken) {
    t->ReleasePixels();
    captureWanted_.erase(t->id());
  }
}

void SdlGpuRenderBackend::EndFrame() {
  if (!inFrame_) return;
  inFrame_ = false;
  DrawToWindow();
  if (!captureWanted_.empty()) MakeCaptureParts();
  ++counts_.frames;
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
  const PixelRect part = Intersect(source, {0, 0, width_, height_});
  if (part.empty()) return CopyFromFrame(nullptr, 0, 0, 0, source, dest, destX, destY);  // logs why
  SDL_Renderer* r = screen_->renderer;
  // The part of the logical frame asked for (not the whole of it) is drawn
  // once more into a target of its size; later reads within it in the same
  // frame read that.
  if (!readBackValid_ || Intersect(part, readPart_) != part) {
    int tw = 0, th = 0;
    if (target_) SDL_QueryTexture(target_, nullptr, nullptr, &tw, &th);
    if (!target_ || tw != part.width || th != part.height) {
      if (target_) SDL_DestroyTexture(target_);
      target_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, part.width, part.height);
      if (!target_) {
        log::Error(std::string("ReadPixels: cannot create the capture target: ") + SDL_GetError());
        return false;
      }
    }
    targetLastFrame_ = frame_;
    SDL_SetRenderTarget(r, target_);
    SDL_RenderSetViewport(r, nullptr);
    // Textures uploaded smaller for the window are drawn from their own
    // pixels: a capture shows them as a window of the logical size would. A
    // texture gone since the frame was drawn shows its smaller copy.
    for (std::uint64_t id : retired_.Take()) retiredSince_.insert(id);
    DrawWhole(CaptureFit(part, width_, height_));
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderSetViewport(r, nullptr);
    readBackValid_ = true;
    readPart_ = part;
  }
  const SDL_Rect area{part.x - readPart_.x, (readPart_.y + readPart_.height) - (part.y + part.height), part.width,
                      part.height};
  // A read that fills a whole texture goes straight into its pixels (a
  // photo needs no second copy); others through a buffer of the part.
  const bool straight =
      part == source && destX == 0 && destY == 0 && dest.width() == part.width && dest.height() == part.height;
  std::vector<std::uint8_t> readBack;
  if (!straight) readBack.resize(static_cast<std::size_t>(part.width) * part.height * 4);
  const std::span<std::uint8_t> into = straight ? dest.MutablePixels() : std::span<std::uint8_t>(readBack);
  SDL_SetRenderTarget(r, target_);
  SDL_RenderSetViewport(r, nullptr);
  const int status = SDL_RenderReadPixels(r, &area, SDL_PIXELFORMAT_RGBA32, into.data(), part.width * 4);
  SDL_SetRenderTarget(r, nullptr);
  SDL_RenderSetViewport(r, nullptr);
  if (status != 0) {
    log::Error(std::string("ReadPixels: the renderer cannot read its target: ") + SDL_GetError());
    return false;
  }
  if (straight) {
    for (std::size_t i = 3; i < into.size(); i += 4) into[i] = 255;  // the frame is opaque
    return true;
  }
  return CopyFromFrame(readBack.data(), part.width, part.height, static_cast<std::size_t>(part.width) * 4,
                       {source.x - part.x, source.y - part.y, source.width, source.height}, dest, destX, destY);
}

bool SdlGpuRenderBackend::CaptureRemakes(const Texture& texture, PixelRect area) {
  // A capture draws a picture uploaded smaller from whole-size copies of
  // its pixels (DrawWhole); the rest from what the GPU holds.
  if (texture.made()) return false;
  const auto it = textures_.find(texture.id());
  if (it == textures_.end() || it->second.shrink == 1) return false;
  captureWanted_[texture.id()] = {area, frame_};
  return true;
}

const Texture* SdlGpuRenderBackend::RasterizeText(const TextRequest& request) { return texts_->Get(request, frame_); }

}  // namespace engine
