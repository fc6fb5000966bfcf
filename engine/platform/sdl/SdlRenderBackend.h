#pragma once
// The software rasterizer: SDL's software renderer drawing into a surface of
// the logical screen size. Window and headless runs share it, so a capture
// gives the same pixels with or without a display; the window only uploads
// the finished surface and shows it scaled (SdlWindow).

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/RenderBackend.h"

struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class FontLibrary;

class SdlRenderBackend : public RenderBackend {
 public:
  SdlRenderBackend();
  ~SdlRenderBackend() override;
  SdlRenderBackend(const SdlRenderBackend&) = delete;
  SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

  void BeginFrame(int width, int height, Color clear) override;
  void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                    const PixelRect* clip) override;
  void EndFrame() override;
  bool ReadPixels(PixelRect source, Texture& dest, int destX, int destY) const override;
  PixelRect frameRect() const override;
  const Texture* RasterizeText(const TextRequest& request) override;

  /// The frame surface (RGB888), for the window to show; null before the first frame.
  SDL_Surface* surface() const { return surface_; }
  /// Textures uploaded to the renderer now (for tests of the cache).
  std::size_t uploadedTextureCount() const { return textures_.size(); }

 private:
  struct Uploaded {
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
    std::uint64_t lastFrame = 0;
    int filter = -1;
  };
  struct CachedText {
    std::unique_ptr<Texture> texture;
    std::uint64_t lastFrame = 0;
  };

  SDL_Texture* Upload(const Texture& texture);
  void DropTextures();
  void EvictUnused();

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unordered_map<std::uint64_t, Uploaded> textures_;
  std::map<TextRequest, CachedText> texts_;
  std::unique_ptr<FontLibrary> fonts_;
  std::uint64_t frame_ = 0;
  bool inFrame_ = false;
  struct Scratch;
  std::unique_ptr<Scratch> scratch_;
};

}  // namespace engine
