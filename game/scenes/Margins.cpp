#include "game/scenes/Margins.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

#include "engine/render/RenderSystem.h"

namespace game {
namespace {

// One row of a picture, made when first shown: the picture is decoded only
// when a window shows a frame, not when its scene is built.
class RowOf : public engine::PixelSource {
 public:
  RowOf(std::shared_ptr<engine::Texture> picture, int x0, int y) : picture_(std::move(picture)), x0_(x0), y_(y) {}
  bool Make(std::span<std::uint8_t> out) override {
    for (std::size_t x = 0; x < out.size() / 4; ++x) {
      const engine::Rgba8 p = picture_->GetPixel32(x0_ + static_cast<int>(x), y_);
      out[4 * x] = p.r;
      out[4 * x + 1] = p.g;
      out[4 * x + 2] = p.b;
      out[4 * x + 3] = p.a;
    }
    return true;
  }

 private:
  std::shared_ptr<engine::Texture> picture_;
  int x0_, y_;
};

// The row of `sprite`'s picture `y` rows up from the texture's bottom, as a picture of its own.
std::shared_ptr<engine::Texture> Row(const engine::Sprite& sprite, int y) {
  const engine::Rect r = sprite.rect();
  const int x0 = static_cast<int>(std::floor(r.min.x));
  const int width = static_cast<int>(std::floor(r.size.x));
  return std::make_shared<engine::Texture>(width, 1, engine::TextureFormat::RGBA32,
                                           std::make_unique<RowOf>(sprite.texture(), x0, y));
}

}  // namespace

void CarryBackdropPastScreen(engine::Engine& e, const engine::Sprite* backdrop) {
  auto* render = e.Get<engine::RenderSystem>();
  if (!render) return;
  render->margins = {};
  if (!backdrop || !backdrop->texture() || backdrop->rect().size.x < 1 || backdrop->rect().size.y < 1) return;
  const engine::Rect r = backdrop->rect();
  const int bottom = static_cast<int>(std::floor(r.min.y));
  const int top = static_cast<int>(std::ceil(r.min.y + r.size.y)) - 1;
  render->margins = {Row(*backdrop, top), Row(*backdrop, bottom)};
}

}  // namespace game
