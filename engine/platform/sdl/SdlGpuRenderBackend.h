#pragma once
// The GPU backend: draws through a window's accelerated SDL renderer
// (OpenGL or OpenGL ES, whichever SDL opens; OpenGL ES on Android).
//
// Each texture is uploaded once and kept on the GPU until its pixels change
// (its version) or it goes unused for a while. The logical screen is drawn
// straight into the window, scaled to fit and letterboxed the way the pointer
// is mapped back (Letterbox.h); clip rectangles clip. Colours are blended with
// premultiplied alpha, as the software rasterizer does, so both draw the same
// picture; opaque draws are not blended.
//
// The frame's draws are kept until the next frame: a capture or pixel read
// draws them once more into a render target of the logical size and reads
// that back, so reads give the logical frame, not the window's pixels.

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderBackend.h"

struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

struct SdlScreen;
class TextCache;

class SdlGpuRenderBackend : public RenderBackend {
 public:
  /// Draws through `screen`'s renderer (which must be accelerated).
  explicit SdlGpuRenderBackend(std::shared_ptr<SdlScreen> screen);
  ~SdlGpuRenderBackend() override;
  SdlGpuRenderBackend(const SdlGpuRenderBackend&) = delete;
  SdlGpuRenderBackend& operator=(const SdlGpuRenderBackend&) = delete;

  void BeginFrame(int width, int height, Color clear) override;
  void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                    const PixelRect* clip) override;
  void EndFrame() override;
  bool ReadPixels(PixelRect source, Texture& dest, int destX, int destY) const override;
  PixelRect frameRect() const override;
  const Texture* RasterizeText(const TextRequest& request) override;

  /// Textures on the GPU now, and how many uploads there were since the start.
  std::size_t uploadedTextureCount() const { return textures_.size(); }
  std::uint64_t uploads() const { return uploads_; }

 private:
  struct Uploaded {
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
    std::uint64_t lastFrame = 0;
    int width = 0, height = 0;
    int filter = -1;
    bool opaque = false;
  };
  struct Draw {
    SDL_Texture* texture;
    std::size_t first, count;  // corners
    bool opaque;
    bool clipped;
    PixelRect clip;
  };

  const Uploaded* Upload(const Texture& texture);
  void EvictUnused();
  // Draws the frame's draws with the logical screen at `fit` of the output.
  void Submit(PixelRect fit) const;
  void DropTextures();

  std::shared_ptr<SdlScreen> screen_;
  std::unordered_map<std::uint64_t, Uploaded> textures_;
  RetiredTextures retired_;
  std::unique_ptr<TextCache> texts_;
  std::vector<Draw> draws_;
  std::vector<SDL_Vertex> corners_;  // logical pixels from the top-left
  mutable std::vector<SDL_Vertex> placed_;
  std::vector<std::uint8_t> scratch_;
  int width_ = 0, height_ = 0;
  Color clear_;
  std::uint64_t frame_ = 0;
  std::uint64_t uploads_ = 0;
  bool inFrame_ = false;
  bool premultiplied_ = true;  // false where the renderer has no such blend mode
  int blend_ = 0;              // the premultiplied blend mode (an SDL_BlendMode)
  // The logical frame drawn once more for captures (once per frame), which
  // pixel reads read their part of.
  mutable SDL_Texture* target_ = nullptr;
  mutable bool readBackValid_ = false;
  mutable std::uint64_t targetLastFrame_ = 0;
};

}  // namespace engine
