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
// drawn frame after frame.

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
  std::size_t byteSize() const { return own_.size() * 4; }

 private:
  std::vector<std::uint32_t> own_;
  const std::uint8_t* bytes_ = nullptr;
  int width_ = 0, height_ = 0;
  bool opaque_ = true;
};

/// A triangle corner: pixels from the top-left, texture coordinates 0..1 from
/// the top-left; the straight colour multiplies the texel.
struct RasterVertex {
  float x = 0, y = 0, u = 0, v = 0;
  Rgba8 color;
};

class SoftwareRasterizer {
 public:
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
  /// Draws `image` texel for pixel with its top-left corner at (x, y).
  static void Compose(RasterTarget target, const RasterImage& image, int x, int y, RasterRect clip);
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

  static bool AsRectangle(const RasterVertex* six, float xs[2], float ys[2], const RasterVertex* corner[4]);
  bool DrawRectangle(RasterTarget target, const RasterImage* image, const RasterVertex* six, RasterRect clip);
  const RasterImage* ScaledCopy(const RasterImage& image, RasterRect full, const float xs[2], const float ys[2],
                                float u0, float v0, float u1, float v1);

  std::unordered_map<ScaledKey, Scaled, ScaledKeyHash> scaled_;
  std::vector<SeenSlot> seen_ = std::vector<SeenSlot>(1 << 14);
  std::size_t scaledBytes_ = 0;
  std::uint64_t frame_ = 1;
  std::uint64_t drawnFrame_ = 1;  // frames drawn: a copy is made for a size drawn in two running
};

}  // namespace engine
