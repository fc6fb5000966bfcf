/*
 * Paints what lies outside the fitted screen rectangle: black strips to its left and right, and
 * bands above and below it that show a picture stretched to the screen's width, or black when
 * there is none. Set chooses the two pictures, and either Fill then paints them. The surface path
 * samples the pictures' pixels on each call, while the renderer path draws SDL textures that
 * TextureOf makes on first use and keeps per side. Those textures last until Set sees another
 * picture or version, or until Release runs.
 */
#include "engine/platform/sdl/Bars.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace engine {

void Bars::Set(const RenderSystem::Margins& margins) {
  // The version catches a picture redrawn in place, where the pointer alone would look unchanged.
  // The null texture left here makes TextureOf upload again.
  auto keep = [](Side& side, const std::shared_ptr<const Texture>& picture) {
    const std::uint64_t version = picture ? picture->version() : 0;
    if (side.picture == picture && side.version == version) return;
    if (side.texture) SDL_DestroyTexture(side.texture);
    side = {picture, version, nullptr};
  };
  keep(above_, margins.above);
  keep(below_, margins.below);
}

// Keeps the pictures, so the next renderer Fill rebuilds the textures. Call it before the renderer
// is destroyed, because SDL frees a renderer's textures along with it.
void Bars::Release() {
  for (Side* side : {&above_, &below_}) {
    if (side->texture) SDL_DestroyTexture(side->texture);
    side->texture = nullptr;
  }
  renderer_ = nullptr;
}

void Bars::Fill(SDL_Surface* into, PixelRect fit) {
  const Uint32 black = SDL_MapRGB(into->format, 0, 0, 0);
  // With a fit of x 100 and width 600 on a surface 800 wide, the strips cover 0 to 100 and 700 to
  // 800.
  const SDL_Rect sides[2] = {{0, fit.y, fit.x, fit.height},
                             {fit.x + fit.width, fit.y, into->w - (fit.x + fit.width), fit.height}};
  for (const SDL_Rect& bar : sides)
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(into, &bar, black);
  FillSide(into, above_, 0, fit.y, fit);
  FillSide(into, below_, fit.y + fit.height, into->h - (fit.y + fit.height), fit);
}

void Bars::FillSide(SDL_Surface* into, const Side& side, int top, int height, PixelRect fit) {
  if (height <= 0) return;
  const Uint32 black = SDL_MapRGB(into->format, 0, 0, 0);
  SDL_Rect whole{0, top, into->w, height};
  const Texture* picture = side.picture.get();
  // The loop below writes whole 32-bit pixels, so other surface depths get plain black.
  if (!picture || picture->empty() || fit.width <= 0 || into->format->BytesPerPixel != 4) {
    SDL_FillRect(into, &whole, black);
    return;
  }
  SDL_FillRect(into, &whole, black);  // the corners beside the screen's width
  // A failed lock leaves the band black.
  if (SDL_LockSurface(into) != 0) return;
  // Each bar row shows the picture's row at the same height (nearest),
  // stretched across the screen's width; rows that show the same picture
  // row are copies of the first.
  const std::span<const std::uint8_t> pixels = picture->pixels();
  const int pw = picture->width(), ph = picture->height();
  const int x0 = std::max(0, fit.x), x1 = std::min(into->w, fit.x + fit.width);
  int lastSource = -1;
  const Uint32* lastRow = nullptr;
  for (int y = std::max(0, top); y < std::min(into->h, top + height); ++y) {
    auto* row =
        reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(into->pixels) + static_cast<std::size_t>(y) * into->pitch);
    const int source = std::min(ph - 1, (y - top) * ph / height);
    // A 50-row picture in a 100-row band gives source row 5 for band rows 10 and 11, so the second
    // is copied without mapping its colours again.
    if (source == lastSource && lastRow) {
      std::memcpy(row + x0, lastRow + x0, static_cast<std::size_t>(x1 - x0) * 4);
      continue;
    }
    const std::uint8_t* from = pixels.data() + static_cast<std::size_t>(source) * pw * 4;
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t* p = from + static_cast<std::size_t>(std::min(pw - 1, (x - fit.x) * pw / fit.width)) * 4;
      row[x] = SDL_MapRGB(into->format, p[0], p[1], p[2]);
    }
    lastSource = source;
    lastRow = row;
  }
  SDL_UnlockSurface(into);
}

SDL_Texture* Bars::TextureOf(SDL_Renderer* renderer, Side& side) {
  if (!side.picture || side.picture->empty()) return nullptr;
  if (!side.texture) {
    const Texture& picture = *side.picture;
    side.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, picture.width(),
                                     picture.height());
    // The side stays without a texture, so the next Fill tries again.
    if (!side.texture) return nullptr;
    SDL_UpdateTexture(side.texture, nullptr, picture.pixels().data(), picture.width() * 4);
    SDL_SetTextureBlendMode(side.texture, SDL_BLENDMODE_NONE);
  }
  return side.texture;
}

void Bars::Fill(SDL_Renderer* renderer, int width, int height, PixelRect fit) {
  // Textures belong to the renderer that made them and cannot be drawn by another.
  if (renderer != renderer_) {
    Release();
    renderer_ = renderer;
  }
  const SDL_Rect above{0, 0, width, fit.y};
  const SDL_Rect below{0, fit.y + fit.height, width, height - (fit.y + fit.height)};
  const SDL_Rect sides[2] = {{0, fit.y, fit.x, fit.height},
                             {fit.x + fit.width, fit.y, width - (fit.x + fit.width), fit.height}};
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  for (const SDL_Rect& bar : sides)
    if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer, &bar);
  const std::pair<const SDL_Rect*, Side*> bars[2] = {{&above, &above_}, {&below, &below_}};
  for (auto [bar, side] : bars) {
    if (bar->w <= 0 || bar->h <= 0) continue;
    SDL_Texture* texture = TextureOf(renderer, *side);
    // The picture spans only the fit's width, so black goes down first to cover the corners.
    if (!texture || fit.x > 0) SDL_RenderFillRect(renderer, bar);
    if (!texture) continue;
    const SDL_Rect across{fit.x, bar->y, fit.width, bar->h};
    SDL_RenderCopy(renderer, texture, nullptr, &across);
  }
}

}  // namespace engine
