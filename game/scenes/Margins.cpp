#include "game/scenes/Margins.h"

#include <cmath>
#include <memory>

#include "engine/render/RenderSystem.h"

namespace game {
namespace {

// One row of `sprite`'s picture, `y` rows up from its bottom, as a picture of its own.
std::shared_ptr<engine::Texture> Row(const engine::Sprite& sprite, int y) {
  const engine::Texture& from = *sprite.texture();
  const engine::Rect r = sprite.rect();
  const int x0 = static_cast<int>(std::floor(r.min.x));
  const int width = static_cast<int>(std::floor(r.size.x));
  auto row = std::make_shared<engine::Texture>(width, 1);
  for (int x = 0; x < width; ++x) row->SetPixel32(x, 0, from.GetPixel32(x0 + x, y));
  return row;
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
