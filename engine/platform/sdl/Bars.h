#pragma once
// The bars around the logical screen in a window of another shape, filled
// with the scene's margins (RenderSystem::margins) rather than left black:
// the picture above the screen stretched over the bar above it, the one
// below over the bar below. Beside the screen (a window wider than the
// screen's shape) and where no margin is given the bars stay black. Both
// ways of showing frames call it after the frame is in place: onto a window
// surface, or through a renderer.

#include <memory>

#include "engine/render/RenderSystem.h"

struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Bars {
 public:
  Bars() = default;
  ~Bars() { Release(); }
  Bars(const Bars&) = delete;
  Bars& operator=(const Bars&) = delete;

  /// The margins to show from now on (kept while they stay the same pictures).
  void Set(const RenderSystem::Margins& margins);
  /// Fills the bars of `into`, whose picture covers `fit`.
  void Fill(SDL_Surface* into, PixelRect fit);
  /// Fills the bars of `renderer`'s current target (`width` x `height`),
  /// whose picture covers `fit`.
  void Fill(SDL_Renderer* renderer, int width, int height, PixelRect fit);
  /// Frees what was made for a renderer (before the renderer goes).
  void Release();

 private:
  struct Side {
    std::shared_ptr<const Texture> picture;
    std::uint64_t version = 0;
    SDL_Texture* texture = nullptr;  // the picture on the renderer
  };
  void FillSide(SDL_Surface* into, const Side& side, int top, int height, PixelRect fit);
  SDL_Texture* TextureOf(SDL_Renderer* renderer, Side& side);

  Side above_, below_;
  SDL_Renderer* renderer_ = nullptr;  // the one the textures belong to
};

}  // namespace engine
