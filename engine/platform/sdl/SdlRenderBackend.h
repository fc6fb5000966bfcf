#pragma once
// The software backend: the CPU rasterizer (engine/render/SoftwareRasterizer)
// drawing into an SDL surface of the logical screen size. Headless runs,
// tests and captures use it, and a window without an accelerated renderer
// (or run with --renderer software), which scales the finished surface onto
// its own pixels (SdlWindow). It keeps layers (CachedLayer) between frames.

#include <memory>
#include <unordered_map>

#include "engine/render/RenderBackend.h"
#include "engine/render/SoftwareRasterizer.h"

struct SDL_Surface;

namespace engine {

class TextCache;

class SdlRenderBackend : public RenderBackend {
 public:
  /// With `keepFrame`, a frame is drawn again only where its draws differ
  /// from those of the frame before (in squares of 64 pixels); the rest of
  /// the surface already shows them.
  explicit SdlRenderBackend(bool keepFrame = true);
  ~SdlRenderBackend() override;
  SdlRenderBackend(const SdlRenderBackend&) = delete;
  SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

  void BeginFrame(int width, int height, Color clear) override;
  void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                    const PixelRect* clip) override;
  void DrawQuads(const Texture* texture, std::span<const Quad> quads, const PixelRect* clip) override;
  void EndFrame() override;
  bool ReadPixels(PixelRect source, Texture& dest, int destX, int destY) const override;
  PixelRect frameRect() const override;
  const Texture* RasterizeText(const TextRequest& request) override;
  bool KeepsLayers() const override { return true; }
  LayerDraw BeginLayer(std::uint64_t layer, std::uint64_t signature, PixelRect bounds, std::uint64_t previous,
                       const PixelRect* changed) override;
  void EndLayer() override;
  void SkipFrame() override;
  bool StillShows(const Texture& texture) override;
  void StillShowsLayer(std::uint64_t layer) override;

  /// The frame surface (RGBA32, alpha unused), for the window to show; null
  /// before the first frame.
  SDL_Surface* surface() const { return surface_; }
  /// Textures prepared for drawing now (for tests of the cache).
  std::size_t uploadedTextureCount() const { return images_.size(); }
  SoftwareRasterizer& rasterizer() { return rasterizer_; }
  /// Layers kept now, and how many times one was drawn again whole, or in
  /// part, since the start.
  std::size_t layerCount() const { return layers_.size(); }
  std::uint64_t layerRedraws() const { return layerRedraws_; }
  std::uint64_t layerPartRedraws() const { return layerPartRedraws_; }
  /// Squares of the frame drawn again since the start (all of a frame not kept).
  std::uint64_t squaresDrawn() const { return squaresDrawn_; }
  /// How many times a layer was drawn straight onto the frame, not kept.
  std::uint64_t layerDirectDraws() const { return layerDirectDraws_; }
  /// Kept layer pictures put at a new place as they were (a layer that only moved).
  std::uint64_t layerMoves() const { return layerMoves_; }

 private:
  struct Prepared {
    RasterImage image;
    std::uint64_t lastFrame = 0;
    bool resident = false;  // kept however long unused, as its texture
  };
  struct Layer {
    std::vector<std::uint32_t> pixels;
    PixelRect bounds;
    std::uint64_t signature = 0;
    std::uint64_t lastFrame = 0;
    std::uint64_t lastChange = 0;  // the last drawn frame it was drawn again in (0: never)
    bool opaque = false;
    // For each square of the frame under the picture (from the one holding
    // its top-left corner, `columns` a row): a digest that changes whenever
    // the picture's pixels in that square do, so that a part drawn again
    // makes only its own squares of the frame drawn again.
    std::vector<std::uint64_t> squares;
    int columns = 0;
    // The textures whose prepared copies the picture was drawn from: kept
    // while the picture is, so that a part drawn again later (a cut, a
    // blink) finds them rather than making their pixels again.
    std::vector<std::uint64_t> images;
  };

  // Something put on the frame at its end: a draw, or a layer's picture.
  struct Op {
    const RasterImage* image = nullptr;
    std::size_t first = 0, count = 0;  // corners in opCorners_
    bool blitted = false;              // drawn as the blits [firstBlit, +blitCount) of blits_
    std::size_t firstBlit = 0, blitCount = 0;
    RasterRect clip, bounds;  // frame pixels, rows from the top
    const std::uint32_t* layer = nullptr;
    const Layer* source = nullptr;  // the layer whose picture this is
    bool layerOpaque = false;
    int x = 0, y = 0, width = 0, height = 0;  // the layer's picture on the frame
    std::uint64_t digest = 0;
  };

  const RasterImage* Prepare(const Texture& texture);
  void EvictUnused(bool drawn);
  RasterTarget FrameTarget() const;
  void Record(Op op);
  void RecordCompose(std::uint64_t key, const Layer& layer);
  void StampSquares(Layer& layer, PixelRect part, std::uint64_t stamp) const;
  void KeepImagesOf(const Layer& layer);
  void Run(const Op& op, RasterRect clip);
  void DrawKeptFrame();

  SDL_Surface* surface_ = nullptr;
  SoftwareRasterizer rasterizer_;
  std::unordered_map<std::uint64_t, Prepared> images_;
  RetiredTextures retired_;
  Prepared* last_ = nullptr;  // the entry prepared last in this frame
  std::uint64_t lastId_ = 0;
  std::unordered_map<std::uint64_t, Layer> layers_;
  Layer* drawing_ = nullptr;  // the layer being drawn, if any
  PixelRect part_;            // the part of it drawn again (empty: all)
  bool layerOpen_ = false;
  std::uint64_t layerRedraws_ = 0;
  std::uint64_t layerPartRedraws_ = 0;
  std::uint64_t layerDirectDraws_ = 0;
  std::uint64_t layerMoves_ = 0;
  std::unique_ptr<TextCache> texts_;
  std::vector<RasterVertex> corners_;
  std::uint64_t frame_ = 0;  // frames, drawn or skipped: what is kept ages by them
  std::uint64_t drawn_ = 0;  // frames drawn
  bool inFrame_ = false;
  Rgba8 clear_;
  bool keepFrame_ = true;
  bool frameKept_ = false;  // the surface shows the frame before, squares as in keptTiles_
  bool firstCovers_ = false;
  std::uint64_t layerKey_ = 0;  // the layer being drawn
  std::vector<Op> ops_;
  std::vector<RasterVertex> opCorners_;
  std::vector<RasterBlit> blits_;
  std::vector<RasterRectangle> rectangles_;
  int tileColumns_ = 0;
  std::vector<std::uint64_t> tiles_, keptTiles_;   // a digest of the draws in each square
  std::vector<std::vector<std::uint32_t>> bands_;  // the ops meeting each row of squares
  std::vector<RasterRect> runs_;
  std::uint64_t squaresDrawn_ = 0;
};

}  // namespace engine
