#pragma once
// Image elements (a sprite stretched over the rectangle, optionally filled
// partially) and raw images (a texture with a uv rectangle).

#include <memory>

#include "engine/render/Graphic.h"
#include "engine/render/Sprite.h"

namespace engine {

class Image : public Copyable<Image, Graphic> {
 public:
  /// Simple stretches the sprite over the rectangle; Filled shows a part of it
  /// (fillMethod, fillOrigin, fillAmount); Sliced keeps the sprite's border at
  /// its size and stretches the middle (borders shrink together, keeping
  /// their proportions, when the rectangle is smaller than they are).
  enum class Type { Simple, Filled, Sliced };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  // fillOrigin values per method:
  //   Horizontal: 0 left, 1 right.           Vertical: 0 bottom, 1 top.
  //   Radial90:   0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right (the corner it turns about).
  //   Radial180:  0 bottom, 1 left, 2 top, 3 right (the edge whose middle it turns about).
  //   Radial360:  0 bottom, 1 right, 2 top, 3 left (where the sweep starts).
  // Radial fills sweep in the rectangle's normalized space, so half of a
  // Radial360 is half the area whatever the aspect.

  /// null draws a plain rectangle of `color`.
  std::shared_ptr<Sprite> sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  float fillAmount = 1;  // 0..1
  bool fillClockwise = true;
  /// Sliced only: whether the middle part is drawn.
  bool fillCenter = true;

  /// Sizes the rectangle to the sprite's native size (nothing without a sprite).
  void ApplyNativeSize();

  void Draw(DrawContext& context) const override;

 private:
  void DrawSliced(DrawContext& context) const;
};

class RawImage : public Copyable<RawImage, Graphic> {
 public:
  /// null draws a plain rectangle of `color`.
  std::shared_ptr<Texture> texture;
  /// The part of the texture shown, normalized, from the bottom-left.
  Rect uvRect{{0, 0}, {1, 1}};

  void Draw(DrawContext& context) const override;
};

}  // namespace engine
