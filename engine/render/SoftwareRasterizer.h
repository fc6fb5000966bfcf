#pragma once
// Triangles drawn on the CPU into 32-bit pixels with premultiplied alpha.
//
// A pixel word holds the bytes R, G, B, A in memory order (the byte order of
// Texture::pixels(), so an opaque texture is drawn from its own bytes). A
// pixel is covered when its centre lies inside a triangle, or on a top or a
// left edge of it, so triangles that share an edge cover each pixel once.
// Textures are sampled as a GPU samples them: bilinear between the four
// nearest texel centres, or the texel under the point, clamped to the edge.
// Every draw is "over": source + destination x (1 - source alpha); an opaque
// draw stores.
//
// Two triangles that make an axis-aligned rectangle with straight texture
// coordinates (sprites, text, plain rectangles) take fast paths: a fill, a
// texel-for-pixel copy or blend at the texture's own size, and for a texture
// drawn at another size a scaled copy that is kept while the same size is
// drawn frame after frame. Such rectangles come down to blits (RasterBlit);
// their rows are blended four pixels at a time (SSE2 on x86-64, NEON on
// ARM64; eight where the processor has AVX2), and a picture with alpha only
// between the clear ends of each of its rows.

#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/io/Texture.h"

namespace engine {

/// A rectangle of whole pixels, [x0, x1) x [y0, y1), rows from the top.
struct RasterRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

/// Pixels to draw into: `stride` words a row, rows from the top.
struct RasterTarget {
  std::uint32_t* pixels = nullptr;
  int width = 0, height = 0, stride = 0;
};

/// A texture as the rasterizer samples it: premultiplied words, rows from the
/// top. An opaque texture is read in place; one with alpha is converted.
class RasterImage {
 public:
  /// Takes `texture`'s current pixels (they must stay until the next Assign).
  void Assign(const Texture& texture);
  /// Adopts premultiplied words (a scaled copy).
  void Adopt(std::vector<std::uint32_t> words, int width, int height, bool opaque);
  /// Reads premultiplied words kept elsewhere (a layer), which must stay.
  void View(const std::uint32_t* words, int width, int height, bool opaque);

  int width() const { return width_; }
  int height() const { return height_; }
  bool opaque() const { return opaque_; }
  bool bilinear = true;  // else the nearest texel
  /// Identity and version of the pixels (a texture's), for caches.
  std::uint64_t id = 0, version = 0;

  const std::uint8_t* bytes() const { return bytes_; }
  /// Whether every texel is the same premultiplied word (a plain tint, a
  /// dimming mask), which any sample then gives; that word.
  bool uniform() const { return uniform_; }
  std::uint32_t uniformWord() const { return uniformWord_; }
  std::size_t byteSize() const { return own_.size() * 4; }
  /// The texels of row `y` between the first and the last that are not
  /// wholly clear, [first, last); every texel of an opaque or a viewed picture.
  void Span(int y, int& first, int& last) const {
    if (spans_.empty()) {
      first = 0, last = width_;
      return;
    }
    first = spans_[static_cast<std::size_t>(y)] >> 16, last = spans_[static_cast<std::size_t>(y)] & 0xFFFF;
  }

 private:
  void FindSpans();
  void FindUniform();

  std::vector<std::uint32_t> own_;
  std::vector<std::uint32_t> spans_;  // first << 16 | last, a row each, when kept
  const std::uint8_t* bytes_ = nullptr;
  int width_ = 0, height_ = 0;
  bool opaque_ = true;
  bool uniform_ = false;
  std::uint32_t uniformWord_ = 0;
};

/// A triangle corner: pixels from the top-left, texture coordinates 0..1 from
/// the top-left; the straight colour multiplies the texel.
struct RasterVertex {
  float x = 0, y = 0, u = 0, v = 0;
  Rgba8 color;
};

/// An axis-aligned rectangle: its edges in pixels from the top-left, the
/// texture coordinates at its top-left and bottom-right corners, its colour.
struct RasterRectangle {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  Rgba8 color;
};

/// A rectangle of whole pixels drawn texel for pixel from a picture (a plain
/// colour without one), tinted by `color`: what most draws come down to.
struct RasterBlit {
  RasterRect rect;                     // the pixels drawn
  const RasterImage* image = nullptr;  // texel (x + dx, y + dy) goes to pixel (x, y)
  int dx = 0, dy = 0;
  Rgba8 color;
};

/// The processor's instructions rows are drawn with. Every path draws the
/// same pixels; the widest that the build and the processor have is taken
/// unless a narrower one is asked for (to compare them, or to time one).
/// x86-64 has SSE2 everywhere and AVX2 on most processors; ARM64 has NEON
/// (its rows, the texel-for-pixel ones; it samples scaled draws as the
/// scalar path does).
enum class RasterPath { Scalar, Sse2, Avx2, Neon };

class SoftwareRasterizer {
 public:
  /// The paths this build can take on this processor, narrowest first.
  static std::vector<RasterPath> Paths();
  /// Draws with `path` from now on, in every rasterizer, or with the last of
  /// Paths() before it in RasterPath's order; returns the path asked for before.
  static RasterPath UsePath(RasterPath path);
  /// Sets every pixel of `target` to the opaque `color`.
  static void Clear(RasterTarget target, Rgba8 color);
  /// Draws triangles (three corners each) with `image` (null: the colour
  /// alone) inside `clip`.
  void Draw(RasterTarget target, const RasterImage* image, std::span<const RasterVertex> corners, RasterRect clip);
  /// Whether Draw with these arguments would set every pixel of `target` to
  /// an opaque colour (one rectangle over the whole target), so that what
  /// was there before does not show.
  static bool CoversOpaque(RasterTarget target, const RasterImage* image, std::span<const RasterVertex> corners,
                           RasterRect clip);
  /// Appends to `out` the rectangles that Draw with these arguments would
  /// draw, when every pair of triangles is an axis-aligned rectangle drawn
  /// texel for pixel or from a scaled copy (a burst of particles), so that a
  /// draw met in many parts of a frame is looked at once; false (nothing
  /// appended) otherwise. They stay valid until the next NextFrame.
  bool Blits(const RasterImage* image, std::span<const RasterVertex> corners, std::vector<RasterBlit>& out);
  /// The same for rectangles given as such (x0 < x1, y0 < y1).
  bool RectangleBlits(const RasterImage* image, std::span<const RasterRectangle> rectangles,
                      std::vector<RasterBlit>& out);
  /// Draws what Blits found, inside `clip`.
  static void DrawBlits(RasterTarget target, std::span<const RasterBlit> blits, RasterRect clip);
  /// Draws `image` texel for pixel with its top-left corner at (x, y).
  static void Compose(RasterTarget target, const RasterImage& image, int x, int y, RasterRect clip);
  /// Draws the opaque `source` scaled to fill `to` (the part of it inside
  /// `target`), sampled as a GPU samples a texture drawn over a rectangle:
  /// bilinear between the four nearest texel centres, clamped to the edge.
  static void Stretch(RasterTarget target, RasterRect to, const RasterImage& source);
  /// Swaps the first and the third byte of every pixel of `target` inside
  /// `rect` (RGBA to BGRA and back: a window whose pixels hold the other order).
  static void SwapRedBlue(RasterTarget target, RasterRect rect);
  /// Starts a frame, `drawn` or passed without a picture: scaled copies not
  /// drawn for a while are freed.
  void NextFrame(bool drawn = true);
  /// Whether scaled copies are kept (off: every draw at another size samples
  /// the texture pixel by pixel; for measuring what the copies save).
  bool keepScaledCopies = true;
  /// Scaled copies kept now, and their bytes.
  std::size_t scaledCount() const { return scaled_.size(); }
  std::size_t scaledBytes() const { return scaledBytes_; }

 private:
  struct ScaledKey {
    std::uint64_t id, version;
    float u0, v0, u1, v1;
    float x0, y0, x1, y1;  // the rectangle's edges less its first pixel: the same sampling
    int width, height;
    bool bilinear;
    bool operator==(const ScaledKey&) const = default;
  };
  struct ScaledKeyHash {
    std::size_t operator()(const ScaledKey& k) const;
  };
  struct Scaled {
    RasterImage image;
    std::uint64_t lastFrame = 0;
  };
  // A key drawn once, by its hash, and the frame it was drawn in.
  struct SeenSlot {
    std::size_t hash = 0;
    std::uint64_t frame = 0;
  };

  // How a rectangle is drawn: not one, nothing to draw, a blit, or sampled
  // pixel by pixel (with these edges and steps).
  enum class Fit { None, Nothing, Blit, Sampled };
  struct Sampling {
    float x0 = 0, y0 = 0, u0 = 0, v0 = 0, stepX = 0, stepY = 0;
  };
  // Adds a fitted rectangle's blit to `out`; false, with what was added
  // since `start` taken back, when the rectangle cannot be a blit.
  static bool KeepBlit(Fit fit, const RasterBlit& blit, std::vector<RasterBlit>& out, std::size_t start);
  static bool AsRectangle(const RasterVertex* six, float xs[2], float ys[2], const RasterVertex* corner[4]);
  Fit AsBlit(const RasterImage* image, const RasterVertex* six, RasterBlit& blit, const RasterRect* clip,
             Sampling* sampling);
  // `uv`: u0, v0 at the top-left corner, u1, v1 at the bottom-right.
  Fit FitRectangle(const RasterImage* image, const float xs[2], const float ys[2], const float uv[4], Rgba8 color,
                   RasterBlit& blit, const RasterRect* clip, Sampling* sampling);
  static void DrawBlit(RasterTarget target, const RasterBlit& blit, RasterRect clip);
  bool DrawRectangle(RasterTarget target, const RasterImage* image, const RasterVertex* six, RasterRect clip);
  const RasterImage* ScaledCopy(const RasterImage& image, RasterRect full, const float xs[2], const float ys[2],
                                float u0, float v0, float u1, float v1);

  // An entry of scaled_ found lately; entries go only in NextFrame, which
  // empties these first.
  struct Recent {
    ScaledKey key{};
    Scaled* entry = nullptr;
  };

  std::unordered_map<ScaledKey, Scaled, ScaledKeyHash> scaled_;
  std::array<Recent, 512> recent_{};
  std::vector<SeenSlot> seen_ = std::vector<SeenSlot>(1 << 14);
  std::size_t scaledBytes_ = 0;
  std::uint64_t frame_ = 1;
  std::uint64_t drawnFrame_ = 1;  // frames drawn: a copy is made for a size drawn in two running
};

}  // namespace engine
