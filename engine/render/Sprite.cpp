/*
 * Builds sprites whose rectangle stays within their texture, and converts that rectangle to
 * normalized coordinates. The whole-texture overload forwards to the clamping one, null texture
 * included, so both share its check and log line.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cstdio>

#include "engine/io/Log.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot) {
  if (!texture) {
    log::Error("Sprite::Create: no texture");
    return nullptr;
  }
  const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  Rect clamped;
  clamped.min = {std::clamp(rect.min.x, 0.0f, w), std::clamp(rect.min.y, 0.0f, h)};
  // Using the clamped min as the lower bound keeps the size from going negative. On a texture 100
  // wide, x 120 with width 30 gives min 100, max 100 and width 0.
  Vec2 max = {std::clamp(rect.max().x, clamped.min.x, w), std::clamp(rect.max().y, clamped.min.y, h)};
  clamped.size = max - clamped.min;
  if (!(clamped.min == rect.min) || !(clamped.size == rect.size)) {
    char line[192];
    std::snprintf(line, sizeof line, "Sprite::Create: rectangle (%g, %g, %g, %g) clamped to the %dx%d texture",
                  rect.min.x, rect.min.y, rect.size.x, rect.size.y, texture->width(), texture->height());
    log::Warn(line);
  }
  return std::shared_ptr<Sprite>(new Sprite(std::move(texture), clamped, pivot));
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture) {
  if (!texture) return Create(nullptr, {});
  Rect all{{0, 0}, {static_cast<float>(texture->width()), static_cast<float>(texture->height())}};
  return Create(std::move(texture), all);
}

Rect Sprite::uvRect() const {
  // An empty texture would make the reciprocals below divide by zero.
  if (!texture_ || texture_->empty()) return {{0, 0}, {1, 1}};
  Vec2 inv{1.0f / texture_->width(), 1.0f / texture_->height()};
  return {rect_.min * inv, rect_.size * inv};
}

}  // namespace engine
