#pragma once
// Where a picture shows: the box of its texels that are not clear. A quad of
// a picture with wide clear margins (a hair bit's soft round, a glow) drawn
// only over that box fills fewer pixels and draws the same picture.

#include <cstdint>
#include <span>

namespace engine {

/// A box in texture coordinates from the top-left: u0, v0 to u1, v1.
struct TexelBox {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  bool empty() const { return !(u1 > u0 && v1 > v0); }
};

/// Finds the box of a picture's texels that are not clear from its RGBA8
/// rows as they come (a picture from a file is decoded a row at a time).
class ClearMargins {
 public:
  void Row(int y, std::span<const std::uint8_t> rgba);
  /// The box of a `width` x `height` picture's texels that are not clear,
  /// `margin` texels wider (what filtering reaches from them); an empty box
  /// when every texel is clear. False when the box leaves too little out to
  /// be worth cutting quads down to it.
  bool Result(int width, int height, float margin, TexelBox& shown) const;

 private:
  int x0_ = 1 << 30, x1_ = -1, y0_ = 1 << 30, y1_ = -1;
};

/// An upright quad: positions x0, y0 to x1, y1 (in any direction) sampling
/// texture coordinates u0, v0 to u1, v1 along with them.
struct UprightQuad {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
};

/// Cuts `quad` down to where it samples `shown`, positions and texture
/// coordinates together; false when it samples nothing there. A side that
/// samples past the texture (its edge texels repeat) is not cut.
bool CutToShown(const TexelBox& shown, UprightQuad& quad);

}  // namespace engine
