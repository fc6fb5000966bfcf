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
// Pictures of at least this many texels, with no side shorter than this, are
// uploaded smaller while the window shows the screen at half its size or less
// (a line of text is wide and short).
constexpr long kShrinkMinTexels = 128 * 128;
constexpr int kShrinkMinSide = 32;
constexpr int kMaxShrink = 4;

// The kept picture's damage is tracked on tiles of this many pixels, and
// drawn again in at most this many rectangles; above this share (percent) of
// the window, the frame is drawn whole.
constexpr int kTile = 32;
// The corners of a quad's two triangles: a draw of several is placed (and
// culled) quad by quad.
constexpr std::size_t kQuadCorners = 6;
constexpr std::size_t kMaxAreas = 10;
constexpr long kWholeShare = 60;
// Freed textures leave free pages inside the C heap that the allocator keeps
// resident; at most this often they are handed back.
constexpr std::uint64_t kTrimFrames = 120;
// Frames a new window size must hold before a picture of it is kept.
constexpr int kSettleFrames = 30;
// The first draws are kept as a picture when at least this many have stayed
// the same for this many frames.
constexpr std::size_t kMinPrefix = 2;
constexpr int kPrefixFrames = 3;
// Shown frames, each changed, whose picture the window must still hold after
// it was shown before the window is trusted to keep its pictures.
constexpr int kKeptChecks = 3;

std::uint8_t Mul8(unsigned x, unsigned y) {
  const unsigned p = x * y + 128;
  return static_cast<std::uint8_t>((p + (p >> 8)) >> 8);
}

// Finds a rectangle of opaque texels around the middle of a picture (a panel
// with soft or rounded edges) from its rows as they come: each row's opaque
// run through the middle column; then, of the rows around the middle row
// that have one, the span whose common run gives the most area, trimmed from
// whichever end is narrower.
class OpaqueMiddle {
 public:
  OpaqueMiddle(int width, int height)
      : w_(width),
        h_(height),
        left_(static_cast<std::size_t>(height), 0),
        right_(static_cast<std::size_t>(height), -1) {}
  void Row(int y, std::span<const std::uint8_t> in) {
    const auto solid = [&](int x) { return in[static_cast<std::size_t>(x) * 4 + 3] == 255; };
    const int cx = w_ / 2;
    if (y < 0 || y >= h_ || static_cast<int>(in.size()) < w_ * 4 || !solid(cx)) return;
    int l = cx, r = cx;
    while (l > 0 && solid(l - 1)) --l;
    while (r < w_ - 1 && solid(r + 1)) ++r;
    left_[static_cast<std::size_t>(y)] = l;
    right_[static_cast<std::size_t>(y)] = r;
  }
  // In texture coordinates from the top-left (u0, v0, u1, v1), `margin`
  // texels in from the opaque ones (for filtering); false when there is none.
  bool Result(int margin, float out[4]) const {
    const int cy = h_ / 2;
    const auto has = [&](int y) { return right_[static_cast<std::size_t>(y)] >= left_[static_cast<std::size_t>(y)]; };
    if (w_ < 16 || h_ < 16 || !has(cy)) return false;
    int y0 = cy, y1 = cy;
    while (y0 > 0 && has(y0 - 1)) --y0;
    while (y1 < h_ - 1 && has(y1 + 1)) ++y1;
    const auto width = [&](int y) { return right_[static_cast<std::size_t>(y)] - left_[static_cast<std::size_t>(y)]; };
    long best = -1;
    int bl = 0, br = 0, by0 = 0, by1 = 0;
    while (y1 - y0 >= 2 * margin + 2) {
      int l = 0, r = w_ - 1;
      for (int y = y0; y <= y1; ++y)
        l = std::max(l, left_[static_cast<std::size_t>(y)]), r = std::min(r, right_[static_cast<std::size_t>(y)]);
      const long area = static_cast<long>(r - l + 1) * (y1 - y0 + 1);
      if (area > best) best = area, bl = l, br = r, by0 = y0, by1 = y1;
      if (width(y0) < width(y1))
        ++y0;
      else
        --y1;
    }
    if (best < 0 || br - bl < 2 * margin + 2) return false;
    out[0] = static_cast<float>(bl + margin) / static_cast<float>(w_);
    out[1] = static_cast<float>(by0 + margin) / static_cast<float>(h_);
    out[2] = static_cast<float>(br + 1 - margin) / static_cast<float>(w_);
    out[3] = static_cast<float>(by1 + 1 - margin) / static_cast<float>(h_);
    return true;
  }

 private:
  int w_, h_;
  std::vector<int> left_, right_;  // each row's opaque run through the middle (right < left: none)
};

// Where a picture's texels are not clear, from its rows as they come: the
// box of them.
class ClearMargins {
 public:
  void Row(int y, std::span<const std::uint8_t> in) {
    const int w = static_cast<int>(in.size() / 4);
    int l = 0, r = w - 1;
    while (l < w && in[static_cast<std::size_t>(l) * 4 + 3] == 0) ++l;
    if (l == w) return;
    while (in[static_cast<std::size_t>(r) * 4 + 3] == 0) --r;
    x0_ = std::min(x0_, l), x1_ = std::max(x1_, r), y0_ = std::min(y0_, y), y1_ = std::max(y1_, y);
  }
  // The box of a `width` x `height` picture's texels that are not clear,
  // `margin` texels wider, in texture coordinates (u0, v0, u1, v1); false
  // when it leaves too little out to be worth a cut.
  bool Result(int width, int height, float margin, float out[4]) const {
    if (x1_ < 0) {  // all clear: nothing shows
      out[0] = out[1] = 1, out[2] = out[3] = 0;
      return true;
    }
    const float x0 = std::max(0.0f, x0_ - margin), x1 = std::min(float(width), x1_ + 1 + margin);
    const float y0 = std::max(0.0f, y0_ - margin), y1 = std::min(float(height), y1_ + 1 + margin);
    out[0] = x0 / width, out[1] = y0 / height, out[2] = x1 / width, out[3] = y1 / height;
    return (x1 - x0) * (y1 - y0) < float(width) * float(height) * (1 - kMinCut);
  }

 private:
  // Below this share of the picture left out, a cut is not worth it.
  static constexpr float kMinCut = 0.04f;
  int x0_ = 1 << 30, x1_ = -1, y0_ = 1 << 30, y1_ = -1;
};

// One side of an upright quad, from p0 to p1 sampling t0 to t1, cut down to
// where it samples from lo to hi; false when it samples nothing there. A
// side that samples past the texture (its edge texels repeat) is not cut.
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
  DropTextures();
  if (prefix_) SDL_DestroyTexture(prefix_);
  if (target_) SDL_DestroyTexture(target_);
  if (frameTarget_) SDL_DestroyTexture(frameTarget_);
}

void SdlGpuRenderBackend::DropTextures() {
  for (auto& [id, up] : textures_) SDL_DestroyTexture(up.texture);
  textures_.clear();
}

void SdlGpuRenderBackend::EvictUnused() {
  const std::size_t held = textures_.size();
  for (std::uint64_t id : retired_.Take()) retiredSince_.insert(id);
  for (std::uint64_t id : retiredSince_)
    if (auto up = textures_.find(id); up != textures_.end()) {
      SDL_DestroyTexture(up->second.texture);
      textures_.erase(up);
    }
  retiredSince_.clear();
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.lastFrame + kIdleFrames < frame_) {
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
  readBackValid_ = false;
  // Textures at the size the window shows them: halved (or quartered) while
  // the window is at most half (a quarter) of the logical size. The frame is
  // drawn whole after such a change, as after any change of the window's size.
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(screen_->renderer, &ow, &oh);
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

SDL_Texture* SdlGpuRenderBackend::Create(const Texture& texture, int shrink, Uploaded& up) const {
  const int w = (texture.width() + shrink - 1) / shrink, h = (texture.height() + shrink - 1) / shrink;
  SDL_Texture* made = SDL_CreateTexture(screen_->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!made) {
    log::Error(std::string("render: cannot create a texture: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureScaleMode(made, texture.filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  up.opaque = Write(made, texture, shrink, up);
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
  texture.ReleasePixels();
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

bool SdlGpuRenderBackend::Write(SDL_Texture* into, const Texture& texture, int shrink, Uploaded& up) const {
  // The rows go up in bands as they come (a picture from a file is decoded a
  // row at a time), so no copy of the picture's size is made.
  bool opaque = true;
  const int w = (texture.width() + shrink - 1) / shrink, h = (texture.height() + shrink - 1) / shrink;
  const std::size_t out = static_cast<std::size_t>(w) * 4;
  const int band = static_cast<int>(std::max<std::size_t>(1, kUploadBand / out));
  scratch_.resize(out * static_cast<std::size_t>(std::min(band, h)));
  std::vector<unsigned> sums(shrink > 1 ? static_cast<std::size_t>(w) * 4 : 0);
  OpaqueMiddle middle(texture.width(), texture.height());
  ClearMargins margins;
  texture.ForEachRow([&](int y, std::span<const std::uint8_t> in) {
    if (y == 0) opaque = true;
    for (std::size_t i = 3; i < in.size() && opaque; i += 4) opaque = in[i] == 255;
    if (!opaque) middle.Row(y, in);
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
    }
  });
  // The GPU holds the picture now; a texture that can decode its pixels
  // again (a picture file's) frees them until something reads them.
  texture.ReleasePixels();
  // The opaque middle, clear of the texels that filtering (and the blocks a
  // smaller upload averages) mix with the soft edge.
  up.hasInside = !opaque && middle.Result(1 + shrink, up.inside);
  // Filtering reaches half a texel (of the upload) past a texel, a smaller
  // upload's block up to a block less one texel past its texels; a little
  // more for rounding.
  up.hasShown =
      !opaque && margins.Result(texture.width(), texture.height(), 1.5f * static_cast<float>(shrink) - 0.95f, up.shown);
  return opaque;
}

const SdlGpuRenderBackend::Uploaded* SdlGpuRenderBackend::Upload(const Texture& texture) {
  Uploaded& up = textures_[texture.id()];
  up.lastFrame = frame_;
  const int shrink = ShrinkOf(texture);
  if (up.texture && (up.width != texture.width() || up.height != texture.height() || up.shrink != shrink)) {
    SDL_DestroyTexture(up.texture);
    up.texture = nullptr;
  }
  if (!up.texture) {
    up.texture = Create(texture, shrink, up);
    if (!up.texture) {
      textures_.erase(texture.id());
      return nullptr;
    }
    up.width = texture.width();
    up.height = texture.height();
    up.shrink = shrink;
    up.filter = static_cast<int>(texture.filterMode);
    up.version = texture.version();
    ++uploads_;
  } else if (up.version != texture.version()) {
    up.opaque = Write(up.texture, texture, shrink, up);
    up.version = texture.version();
    ++uploads_;
  }
  if (up.filter != static_cast<int>(texture.filterMode)) {
    up.filter = static_cast<int>(texture.filterMode);
    SDL_SetTextureScaleMode(up.texture,
                            texture.filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  }
  return &up;
}

bool SdlGpuRenderBackend::BeginDraw(const Texture* texture, float x0, float y0, float x1, float y1,
                                    const PixelRect* clip, Draw& d, const Uploaded*& up) {
  // A draw wholly outside the screen (a customer waiting beside it) or its
  // clip shows nothing: its texture need not be uploaded at all.
  const PixelRect within = clip ? Intersect(*clip, {0, 0, width_, height_}) : PixelRect{0, 0, width_, height_};
  if (!(x1 > within.x && x0 < within.x + within.width && y1 > within.y && y0 < within.y + within.height)) return false;
  up = nullptr;
  if (texture && !texture->empty()) {
    up = Upload(*texture);
    if (!up) return false;
  }
  d = Draw{up ? up->texture : nullptr,
           up && up->shrink > 1 ? texture : nullptr,
           corners_.size(),
           0,
           !up || up->opaque,
           clip != nullptr,
           clip ? *clip : PixelRect{},
           digest::kSeed};
  return true;
}

void SdlGpuRenderBackend::EndDraw(Draw& d, const Uploaded* up, const Texture* texture, const PixelRect* clip,
                                  bool solidColours) {
  d.count = corners_.size() - d.first;
  if (d.count == 0) return;  // nothing of it shows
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
// An upright quad (corners a, b, c, d in turn, b beside a, d above or below
// it) cut down to where it samples `shown`; false when nothing of it shows.
bool CutQuad(const float shown[4], SDL_Vertex q[4]) {
  float x0 = q[0].position.x, x1 = q[1].position.x, u0 = q[0].tex_coord.x, u1 = q[1].tex_coord.x;
  float y0 = q[0].position.y, y1 = q[3].position.y, v0 = q[0].tex_coord.y, v1 = q[3].tex_coord.y;
  if (!CutSide(shown[0], shown[2], x0, x1, u0, u1) || !CutSide(shown[1], shown[3], y0, y1, v0, v1)) return false;
  q[0].position = {x0, y0}, q[1].position = {x1, y0}, q[2].position = {x1, y1}, q[3].position = {x0, y1};
  q[0].tex_coord = {u0, v0}, q[1].tex_coord = {u1, v0}, q[2].tex_coord = {u1, v1}, q[3].tex_coord = {u0, v1};
  return true;
}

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
}  // namespace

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
  Draw d;
  const Uploaded* up = nullptr;
  if (!BeginDraw(texture, x0, y0, x1, y1, clip, d, up)) return;
  // Screen space has y up and uv from the bottom; SDL has both from the top.
  const float h = static_cast<float>(height_);
  const auto corner = [&](const Vertex& v) {
    Rgba8 c = v.color;
    if (premultiplied_) c = {Mul8(c.r, c.a), Mul8(c.g, c.a), Mul8(c.b, c.a), c.a};
    return SDL_Vertex{{v.position.x, h - v.position.y}, {c.r, c.g, c.b, c.a}, {v.uv.x, 1.0f - v.uv.y}};
  };
  const std::size_t count = indices.size() / 3 * 3;
  bool solidColours = true;
  for (std::size_t i = 0; i < count; ++i) solidColours = solidColours && vertices[indices[i]].color.a == 255;
  // An upright quad (two triangles a b c, a c d) of a texture with clear
  // margins is drawn only between them: the same pixels, fewer of them.
  const float* shown = up && up->hasShown ? up->shown : nullptr;
  for (std::size_t t = 0; t < count; t += kQuadCorners) {
    const std::size_t n = std::min(kQuadCorners, count - t);
    if (shown && n == kQuadCorners && indices[t + 3] == indices[t] && indices[t + 4] == indices[t + 2]) {
      SDL_Vertex q[4] = {corner(vertices[indices[t]]), corner(vertices[indices[t + 1]]),
                         corner(vertices[indices[t + 2]]), corner(vertices[indices[t + 5]])};
      if (Upright(q)) {
        if (CutQuad(shown, q))
          for (int k : {0, 1, 2, 0, 2, 3}) corners_.push_back(q[k]);
        continue;
      }
    }
    for (std::size_t k = t; k < t + n; ++k) corners_.push_back(corner(vertices[indices[k]]));
  }
  EndDraw(d, up, texture, clip, solidColours);
}

void SdlGpuRenderBackend::DrawQuads(const Texture* texture, std::span<const Quad> quads, const PixelRect* clip) {
  if (!inFrame_ || quads.empty() || (clip && clip->empty())) return;
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const Quad& q : quads) {
    x0 = std::min({x0, q.min.x, q.max.x}), y0 = std::min({y0, q.min.y, q.max.y});
    x1 = std::max({x1, q.min.x, q.max.x}), y1 = std::max({y1, q.min.y, q.max.y});
  }
  Draw d;
  const Uploaded* up = nullptr;
  if (!BeginDraw(texture, x0, y0, x1, y1, clip, d, up)) return;
  // As DrawGeometry places each one's two triangles, cut down alike; a
  // burst's quads share their colour, premultiplied once.
  const float h = static_cast<float>(height_);
  const float* shown = up && up->hasShown ? up->shown : nullptr;
  bool solidColours = true;
  Rgba8 from = quads[0].color;
  from.a = static_cast<std::uint8_t>(~from.a);  // unlike the first
  SDL_Color colour{};
  corners_.reserve(corners_.size() + quads.size() * kQuadCorners);
  for (const Quad& q : quads) {
    if (!(q.color == from)) {
      from = q.color;
      solidColours = solidColours && from.a == 255;
      const Rgba8 c =
          premultiplied_ ? Rgba8{Mul8(from.r, from.a), Mul8(from.g, from.a), Mul8(from.b, from.a), from.a} : from;
      colour = {c.r, c.g, c.b, c.a};
    }
    SDL_Vertex c[4] = {{{q.min.x, h - q.min.y}, colour, {q.uvMin.x, 1.0f - q.uvMin.y}},
                       {{q.max.x, h - q.min.y}, colour, {q.uvMax.x, 1.0f - q.uvMin.y}},
                       {{q.max.x, h - q.max.y}, colour, {q.uvMax.x, 1.0f - q.uvMax.y}},
                       {{q.min.x, h - q.max.y}, colour, {q.uvMin.x, 1.0f - q.uvMax.y}}};
    if (shown && !CutQuad(shown, c)) continue;
    for (int k : {0, 1, 2, 0, 2, 3}) corners_.push_back(c[k]);
  }
  EndDraw(d, up, texture, clip, solidColours);
}

namespace {
// Whether two rectangles share a pixel (inline: asked of a burst's every quad).
bool Meet(const SDL_Rect& a, const SDL_Rect& b) {
  return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
         b.y < a.y + a.h;
}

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

void SdlGpuRenderBackend::Submit(PixelRect fit, const SDL_Rect* area, bool cull, bool whole, std::size_t end,
                                 bool prefix) const {
  SDL_Renderer* r = screen_->renderer;
  const SDL_Rect screen{fit.x, fit.y, fit.width, fit.height};
  const SDL_Rect region = area ? *area : screen;
  end = std::min(end, draws_.size());
  // What lies under the last opaque draw that covers the region cannot show.
  std::size_t first = 0;
  bool covered = false;
  for (std::size_t i = cull ? end : 0; i-- > 0;) {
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
  const bool copied = prefix && area && prefixUse_ > first;
  if (copied) {
    // The kept picture of the first draws (the clear colour and the bars
    // with them) stands in for them.
    SDL_RenderCopy(r, prefix_, area, area);
    first = prefixUse_;
  } else if (bars) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    if (area)
      SDL_RenderFillRect(r, area);
    else
      SDL_RenderClear(r);
  }
  if (!covered && !copied) {
    const Rgba8 c = ToRgba8(clear_);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
    SDL_RenderFillRect(r, &screen);
  }
  const float sx = static_cast<float>(fit.width) / static_cast<float>(width_);
  const float sy = static_cast<float>(fit.height) / static_cast<float>(height_);
  // Consecutive draws that differ in nothing but their corners go to the GPU
  // as one (a head of hair dots is one call, not fifteen hundred).
  SDL_Texture* texture = nullptr;
  const Texture* source = nullptr;  // of a whole-size copy made for this batch
  bool opaque = false;
  SDL_Rect clipped{0, 0, 0, 0};
  placed_.clear();
  auto flush = [&] {
    if (placed_.empty()) return;
    SDL_Texture* drawn = texture;
    if (source) {
      // Only the texels these draws sample within the target, whole.
      const SDL_Rect output{0, 0, ow, oh};
      SDL_Rect shown{};
      const SDL_Rect texels = SDL_IntersectRect(&clipped, &output, &shown)
                                  ? SampledTexels(placed_, shown, source->width(), source->height())
                                  : SDL_Rect{0, 0, 0, 0};
      if (SDL_RectEmpty(&texels)) {  // nothing of them shows in the target
        placed_.clear();
        return;
      }
      if (SDL_Texture* part = CreatePart(*source, texels)) {
        drawn = part;
        for (SDL_Vertex& v : placed_)
          v.tex_coord = {(v.tex_coord.x * source->width() - texels.x) / texels.w,
                         (v.tex_coord.y * source->height() - texels.y) / texels.h};
        CutToTexture(placed_, cut_);
      }
    }
    SDL_RenderSetClipRect(r, &clipped);
    const auto mode = opaque ? SDL_BLENDMODE_NONE : static_cast<SDL_BlendMode>(blend_);
    if (drawn)
      SDL_SetTextureBlendMode(drawn, mode);
    else
      SDL_SetRenderDrawBlendMode(r, mode);
    if (!placed_.empty() &&
        SDL_RenderGeometry(r, drawn, placed_.data(), static_cast<int>(placed_.size()), nullptr, 0) != 0 &&
        !geometryRefused_) {
      geometryRefused_ = true;  // said once: it would be said every frame
      log::Error(std::string("render: the renderer refused a draw: ") + SDL_GetError());
    }
    // One whole-size copy at a time: it goes as soon as its draws are made
    // (the driver frees it once it has drawn them: it is told to start).
    if (drawn != texture) {
      SDL_DestroyTexture(drawn);
      SDL_RenderFlush(r);
      if (glFlush_) reinterpret_cast<void (*)()>(glFlush_)();
    }
    placed_.clear();
  };
  for (std::size_t i = first; i < end; ++i) {
    const Draw& d = draws_[i];
    const Texture* full = whole && d.source && !retiredSince_.contains(d.source->id()) ? d.source : nullptr;
    // Nothing spills onto the bars: every draw is clipped to the screen.
    SDL_Rect clip = DrawArea(d.clipped, d.clip, fit, height_, sx, sy), within{};
    if (area) {
      if (!SDL_HasIntersection(&bounds_[i], area) || !SDL_IntersectRect(&clip, area, &within)) continue;
      clip = within;
    }
    if (SDL_RectEmpty(&clip)) continue;
    if (whole) {
      // A capture's target holds only part of the screen: what lies outside
      // it is not drawn (nor copied whole for it).
      const SDL_Rect output{0, 0, ow, oh};
      float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
      for (std::size_t k = d.first; k < d.first + d.count; ++k) {
        const SDL_FPoint p = corners_[k].position;
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
      }
      const SDL_Rect box{
          static_cast<int>(std::floor(fit.x + x0 * sx)) - 1, static_cast<int>(std::floor(fit.y + y0 * sy)) - 1,
          static_cast<int>(std::ceil((x1 - x0) * sx)) + 3, static_cast<int>(std::ceil((y1 - y0) * sy)) + 3};
      if (!SDL_HasIntersection(&box, &output) || !SDL_HasIntersection(&box, &clip)) continue;
    }
    if (d.texture != texture || full != source || d.opaque != opaque || !SDL_RectEquals(&clip, &clipped)) {
      flush();
      texture = d.texture;
      source = full;
      opaque = d.opaque;
      clipped = clip;
    }
    const auto place = [&](std::size_t from, std::size_t to) {
      for (std::size_t k = from; k < to; ++k) {
        SDL_Vertex v = corners_[k];
        v.position = {fit.x + v.position.x * sx, fit.y + v.position.y * sy};
        placed_.push_back(v);
      }
    };
    // Of a draw of several quads in part of the output, only those that meet it.
    const bool parts = area && cull && partStart_[i + 1] > partStart_[i];
    if (!parts) {
      place(d.first, d.first + d.count);
      continue;
    }
    for (std::size_t k = partStart_[i]; k < partStart_[i + 1]; ++k)
      if (Meet(parts_[k], clip)) {
        const std::size_t from = d.first + (k - partStart_[i]) * kQuadCorners;
        place(from, std::min(from + kQuadCorners, d.first + d.count));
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
  parts_.clear();
  partStart_.assign(draws_.size() + 1, 0);
  // Logical corners to output pixels, a pixel of margin added: whatever the
  // rasterizer's rounding, the draw stays inside; within `area`.
  const auto Box = [&](float x0, float y0, float x1, float y1, const SDL_Rect& area) {
    const auto lo = [](float v) { return static_cast<int>(std::floor(std::clamp(v, -1e7f, 1e7f))) - 1; };
    const auto hi = [](float v) { return static_cast<int>(std::ceil(std::clamp(v, -1e7f, 1e7f))) + 1; };
    // Inline: a burst's every quad is placed.
    const int bx0 = std::max(lo(fit.x + x0 * sx), area.x), by0 = std::max(lo(fit.y + y0 * sy), area.y);
    const int bx1 = std::min(hi(fit.x + x1 * sx), area.x + area.w),
              by1 = std::min(hi(fit.y + y1 * sy), area.y + area.h);
    return bx1 > bx0 && by1 > by0 ? SDL_Rect{bx0, by0, bx1 - bx0, by1 - by0} : SDL_Rect{0, 0, 0, 0};
  };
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
    const SDL_Rect area = DrawArea(d.clipped, d.clip, fit, height_, sx, sy);
    bounds_[i] = Box(x0, y0, x1, y1, area);
    if (d.count > kQuadCorners) {
      for (std::size_t k = d.first; k < d.first + d.count; k += kQuadCorners) {
        float q0x = 1e30f, q0y = 1e30f, q1x = -1e30f, q1y = -1e30f;
        for (std::size_t c = k; c < std::min(k + kQuadCorners, d.first + d.count); ++c) {
          const SDL_FPoint p = corners_[c].position;
          q0x = std::min(q0x, p.x), q0y = std::min(q0y, p.y), q1x = std::max(q1x, p.x), q1y = std::max(q1y, p.y);
        }
        parts_.push_back(Box(q0x, q0y, q1x, q1y, area));
      }
    }
    partStart_[i + 1] = parts_.size();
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
    // The old draws by digest, each digest's in order; the first of each
    // run notes how many of the run are passed (no allocation a frame).
    oldByDigest_.clear();
    for (std::size_t i = same; i < n - sameEnd; ++i) oldByDigest_.push_back({lastDigests_[i], i});
    std::sort(oldByDigest_.begin(), oldByDigest_.end());
    passed_.assign(oldByDigest_.size(), 0);
    std::size_t after = same;  // old draws before this are passed
    for (std::size_t j = same; j < m - sameEnd; ++j) {
      const std::uint64_t digest = draws_[j].digest;
      const auto run = std::lower_bound(oldByDigest_.begin(), oldByDigest_.end(), std::pair{digest, std::size_t{0}});
      if (run == oldByDigest_.end() || run->first != digest) continue;
      const std::size_t first = static_cast<std::size_t>(run - oldByDigest_.begin());
      std::size_t k = first + passed_[first];
      while (k < oldByDigest_.size() && oldByDigest_[k].first == digest && oldByDigest_[k].second < after) ++k;
      passed_[first] = k - first;
      if (k == oldByDigest_.size() || oldByDigest_[k].first != digest) continue;
      matchedOld_[oldByDigest_[k].second] = matchedNew_[j] = true;
      after = oldByDigest_[k].second + 1;
      ++passed_[first];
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
  // A draw of several quads marks each one's place.
  const auto markDraw = [&](std::size_t i, const std::vector<SDL_Rect>& bounds, const std::vector<SDL_Rect>& parts,
                            const std::vector<std::size_t>& starts) {
    if (starts[i + 1] == starts[i]) return mark(bounds[i]);
    for (std::size_t k = starts[i]; k < starts[i + 1]; ++k) mark(parts[k]);
  };
  if (whole) mark({0, 0, outputWidth_, outputHeight_});
  for (std::size_t i = 0; i < n && !whole; ++i)
    if (!matchedOld_[i]) markDraw(i, lastBounds_, lastParts_, lastPartStart_);
  for (std::size_t j = 0; j < m && !whole; ++j)
    if (!matchedNew_[j]) markDraw(j, bounds_, parts_, partStart_);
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

void SdlGpuRenderBackend::KeepPrefix(PixelRect fit, bool unchanged) {
  prefixUse_ = 0;
  if (unchanged) return;
  // The draws this frame shares with the last from the start: when they hold
  // for a few frames while later ones change (a panel fading in over the
  // salon, the customer's hair blinking over the head), their picture is
  // kept and copied under the changed areas instead of drawn again.
  std::size_t same = 0;
  while (same < lastDigests_.size() && same < draws_.size() && lastDigests_[same] == draws_[same].digest) ++same;
  sameFrames_ = same == lastSame_ ? sameFrames_ + 1 : 0;
  lastSame_ = same;
  const auto digestOf = [&](std::size_t count) {
    std::uint64_t h = digest::kSeed;
    for (std::size_t i = 0; i < count; ++i) h = digest::Mix(h, draws_[i].digest);
    return h;
  };
  const bool valid = prefix_ && prefixCount_ <= draws_.size() && prefixFit_ == fit &&
                     prefixResets_ == screen_->targetResets && digestOf(prefixCount_) == prefixDigest_;
  if ((!valid || same > prefixCount_) && same >= kMinPrefix && sameFrames_ >= kPrefixFrames) {
    SDL_Renderer* r = screen_->renderer;
    if (!prefix_) {
      prefix_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, outputWidth_, outputHeight_);
      if (!prefix_) return;
      SDL_SetTextureBlendMode(prefix_, SDL_BLENDMODE_NONE);
      SDL_SetTextureScaleMode(prefix_, SDL_ScaleModeNearest);
    }
    SDL_SetRenderTarget(r, prefix_);
    SDL_RenderSetViewport(r, nullptr);
    Submit(fit, nullptr, true, false, same, false);
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderSetViewport(r, nullptr);
    prefixCount_ = same;
    prefixDigest_ = digestOf(same);
    prefixFit_ = fit;
    prefixResets_ = screen_->targetResets;
    prefixUse_ = same;
    return;
  }
  if (valid) prefixUse_ = prefixCount_;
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
  if (ow != outputWidth_ || oh != outputHeight_) {
    settled_ = 0;
    if (prefix_) SDL_DestroyTexture(prefix_);
    prefix_ = nullptr;
  }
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
    KeepPrefix(fit, areas.empty());
    for (const SDL_Rect& a : areas) {
      Submit(fit, &a, true, false, draws_.size(), true);
      redrawnPixels_ += static_cast<std::uint64_t>(a.w) * a.h;
    }
    shownResets_ = screen_->targetResets;
  } else if (!settled || !small || !PrepareFrameTarget(ow, oh)) {
    // Most of it changes (a scene slides in): straight to the window, the
    // copy saved; the picture is made again once the frames settle.
    Submit(fit, nullptr, true, false);
    redrawnPixels_ = static_cast<std::uint64_t>(ow) * oh;
    shown_ = false;
  } else {
    SDL_SetRenderTarget(r, frameTarget_);
    SDL_RenderSetViewport(r, nullptr);
    if (!shown_ || screen_->targetResets != shownResets_) {
      Submit(fit, nullptr, true, false);
      redrawnPixels_ = static_cast<std::uint64_t>(ow) * oh;
    } else {
      drewWhole_ = false;
      for (const SDL_Rect& a : areas) {
        Submit(fit, &a, true, false);
        redrawnPixels_ += static_cast<std::uint64_t>(a.w) * a.h;
      }
    }
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderSetViewport(r, nullptr);
    SDL_RenderCopy(r, frameTarget_, nullptr, nullptr);
    shown_ = true;
    shownResets_ = screen_->targetResets;
  }
  screen_->bars.Fill(r, ow, oh, fit);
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
  lastParts_ = parts_;
  lastPartStart_ = partStart_;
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
    Submit({-part.x, part.y + part.height - height_, width_, height_}, nullptr, false, true);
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

const Texture* SdlGpuRenderBackend::RasterizeText(const TextRequest& request) { return texts_->Get(request, frame_); }

}  // namespace engine
