#pragma once
// Sprites: a rectangle of a shared texture with a pivot. Image elements draw
// sprites; their native size is the rectangle's size, one layout unit per
// texture pixel.

#include <memory>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/io/Texture.h"

namespace engine {

/// The edges of a sprite (texture pixels) that a sliced image keeps at their
/// size while it stretches the middle: rounded ends of bars, panel corners.
struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;

  bool empty() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
};

class Sprite {
 public:
  /// A sprite showing `rect` (texture pixels, from the bottom-left) of
  /// `texture`, with its pivot normalized within the rectangle. A rectangle
  /// reaching outside the texture is clamped to it with a log line; a null
  /// texture gives nullptr with a log line.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot = {0.5f, 0.5f});
  /// A sprite covering the whole texture.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture);

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  /// The rectangle in texture pixels, from the bottom-left.
  Rect rect() const { return rect_; }
  Vec2 pivot() const { return pivot_; }
  /// The size an image element takes with ApplyNativeSize, in layout units.
  Vec2 nativeSize() const { return rect_.size; }
  /// The rectangle in normalized texture coordinates (0..1, from the bottom-left).
  Rect uvRect() const;

  std::string name;
  /// Used by sliced image elements; none by default.
  SpriteBorder border;

 private:
  Sprite(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot)
      : texture_(std::move(texture)), rect_(rect), pivot_(pivot) {}

  std::shared_ptr<Texture> texture_;
  Rect rect_;
  Vec2 pivot_;
};

}  // namespace engine
