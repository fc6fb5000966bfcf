#pragma once
// The GPU backend: draws through a window's accelerated SDL renderer
// (OpenGL or OpenGL ES, whichever SDL opens; OpenGL ES on Android).
//
// Every frame is drawn whole, straight into the window, from textures kept
// on the GPU: each is uploaded once and kept until its pixels change (its
// version) or it goes unused for a while. The frame's draws go to the GPU as
// few draw calls as their textures allow (DrawBatches: a head of hair dots,
// a burst of hair bits, each one call). The logical screen is drawn scaled
// to fit and letterboxed the way the pointer is mapped back (Letterbox.h);
// clip rectangles clip. Colours are blended with premultiplied alpha, as the
// software rasterizer does, so both draw the same picture.
//
// While the window shows the screen at half its size or less, large
// pictures are uploaded at half (a quarter) of their size, 2 x 2 (4 x 4)
// texels averaged, and again whole when the window grows; captures draw them
// from their own pixels all the same. Draws wholly outside the screen upload
// nothing. A quad of a texture with clear margins is drawn only between them
// (ClearMargins.h: fewer pixels for the GPU to fill, the same picture).
//
// The frame's draws are kept until the next frame: a capture or pixel read
// draws them once more, at the logical size, into a render target of the
// part asked for and reads that back, so reads give the logical frame, not
// the window's pixels.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/ClearMargins.h"
#include "engine/render/DrawBatches.h"
#include "engine/render/RenderBackend.h"

struct SDL_Rect;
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
  void DrawQuads(const Texture* texture, std::span<const Quad> quads, const PixelRect* clip) override;
  void EndFrame() override;
  bool ReadPixels(PixelRect source, Texture& dest, int destX, int destY) const override;
  PixelRect frameRect() const override;
  const Texture* RasterizeText(const TextRequest& request) override;
  bool CaptureRemakes(const Texture& texture, PixelRect area) override;

  /// What went to the GPU, counted since the backend was made (the window
  /// frames' only: captures are not counted).
  struct Counts {
    std::uint64_t frames = 0;
    std::uint64_t drawCalls = 0;
    std::uint64_t vertices = 0;
    std::uint64_t uploads = 0;  // textures uploaded, new or changed
    std::uint64_t uploadedBytes = 0;
  };
  const Counts& counts() const { return counts_; }
  /// Textures on the GPU now, and how many uploads there were since the start.
  std::size_t uploadedTextureCount() const { return textures_.size(); }
  std::uint64_t uploads() const { return counts_.uploads; }
  /// How much smaller than their pixels large pictures went to the GPU in
  /// the last frame (1, 2 or 4 a side), by how small the window shows the screen.
  int textureShrink() const { return shrink_; }

 private:
  struct Uploaded {
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
    std::uint64_t lastFrame = 0;
    bool resident = false;  // kept however long unused, as its texture
    int width = 0, height = 0;
    int filter = -1;
    int shrink = 1;  // each side divided by this
    // Uploaded at twice its size a side, the picture in the top-left corner
    // and its right column and bottom row repeated over the rest: it samples
    // as the picture alone does (at texture coordinates halved), and a bit of
    // it whose right and bottom margins are clear can be drawn as one
    // triangle reaching past it, not two.
    bool padded = false;
    // The box of texels that are not clear, widened by what filtering (and
    // the blocks a smaller upload averages) reach from them; set when the
    // clear margins around it are worth not drawing.
    bool hasShown = false;
    TexelBox shown;
  };
  // One draw: its corners in the window (output pixels from the top-left).
  struct Draw {
    SDL_Texture* texture;
    const Texture* source;  // set when `texture` is a smaller copy of it
    std::size_t first, count;
    bool clipped;
    PixelRect clip;  // logical
  };

  // `bits`: drawn as a burst's quads, so padded when small enough.
  const Uploaded* Upload(const Texture& texture, bool bits);
  // Starts a draw of `texture` over the logical box x0, y0 to x1, y1 (from
  // the bottom-left); false when it shows nothing (nothing is uploaded).
  bool BeginDraw(const Texture* texture, float x0, float y0, float x1, float y1, const PixelRect* clip, bool bits,
                 const Uploaded*& up);
  void EndDraw(const Uploaded* up, const Texture* texture, std::size_t first, const PixelRect* clip);
  // How much smaller than its pixels `texture` goes to the GPU this frame.
  int ShrinkOf(const Texture& texture) const;
  // A GPU texture of `texture`'s pixels, each side divided by `shrink`; null
  // (after a log line) when none can be made.
  SDL_Texture* Create(const Texture& texture, int shrink, Uploaded& up);
  // Writes `texture`'s pixels into `into` (premultiplied unless the renderer
  // has no such blending), `shrink` x `shrink` blocks averaged; notes in `up`
  // where its texels are not clear.
  void Write(SDL_Texture* into, const Texture& texture, int shrink, Uploaded& up);
  // Writes a padded texture whole (it is small).
  void WritePadded(SDL_Texture* into, const Texture& texture, Uploaded& up);
  // A whole-size GPU copy of `texels` (from the top-left) of `texture`,
  // premultiplied as uploads are; null (after a log line) when none can be
  // made. The texture's pixels stay made.
  SDL_Texture* CreatePart(const Texture& texture, const SDL_Rect& texels) const;
  // `bytes` of RGBA8 from `in` to `out`, premultiplied where the renderer blends so.
  void Premultiply(const std::uint8_t* in, std::uint8_t* out, std::size_t bytes) const;
  void EvictUnused();
  void DropTextures();
  // Frees the textures replaced by new uploads in the last frame.
  void DropReplaced();
  // The bars and the clear colour under the screen at `fit` in the target.
  void Clear(PixelRect fit) const;
  // Draws the frame's draws in the window, batched.
  void DrawToWindow();
  // Draws the frame's draws once more with the logical screen at `fit` in
  // the render target, textures uploaded smaller drawn from whole-size
  // copies made (and freed) one at a time (a capture).
  void DrawWhole(PixelRect fit) const;
  // Places `d`'s corners (in placed_) for a capture target of `output` with
  // the logical screen at `fit`; `shown` is the part of the target it may
  // touch. False when it touches none.
  bool PlaceForCapture(const Draw& d, PixelRect fit, const SDL_Rect& output, SDL_Rect& shown) const;
  // Makes the whole-size copies a coming capture needs of the wanted
  // pictures drawn this frame whose pixels are made, and lets those go.
  void MakeCaptureParts();
  // Frees the copies a capture used in an earlier frame or that went
  // unused for a while (all of them with `all`), and wishes grown old.
  void DropCaptureParts(bool all);

  std::shared_ptr<SdlScreen> screen_;
  std::unordered_map<std::uint64_t, Uploaded> textures_;
  std::vector<SDL_Texture*> replaced_;  // freed when the next frame begins
  Uploaded* last_ = nullptr;            // the last texture drawn (entries stay put as others are added)
  std::uint64_t lastId_ = 0;
  mutable RetiredTextures retired_;
  mutable std::unordered_set<std::uint64_t> retiredSince_;  // taken from retired_, not freed yet
  std::unique_ptr<TextCache> texts_;
  std::vector<Draw> draws_;
  std::vector<SDL_Vertex> corners_;  // in the window: output pixels from the top-left
  DrawBatches batches_;
  std::vector<SDL_Vertex> mesh_;  // a large mesh's vertices placed in the window
  mutable std::vector<SDL_Vertex> placed_;
  mutable std::vector<SDL_Vertex> cut_;  // placed_ cut down to a part copy's texels
  mutable bool geometryRefused_ = false;
  mutable std::vector<std::uint8_t> scratch_;
  PixelRect fit_;          // the logical screen in the window this frame
  float sx_ = 1, sy_ = 1;  // logical pixels to output pixels
  int shrink_ = 1;         // of the textures drawn this frame
  int width_ = 0, height_ = 0;
  Color clear_;
  std::uint64_t frame_ = 0;
  Counts counts_;
  bool freedSinceTrim_ = false;  // textures freed since the heap's free pages were last handed back
  std::uint64_t lastTrim_ = 0;
  bool inFrame_ = false;
  bool premultiplied_ = true;  // false where the renderer has no such blend mode
  int blend_ = 0;              // the premultiplied blend mode (an SDL_BlendMode)
  void* glFlush_ = nullptr;    // the GL renderer's glFlush, to start its queued drawing
  // The logical frame drawn once more for captures (once per frame), which
  // pixel reads read their part of.
  mutable SDL_Texture* target_ = nullptr;
  mutable bool readBackValid_ = false;
  mutable PixelRect readPart_;  // of the logical frame, in the target
  mutable std::uint64_t targetLastFrame_ = 0;
  // Pictures a capture of `area` is coming for (CaptureRemakes), by id, and
  // the whole-size copies of their texels made for it ahead.
  struct CaptureWish {
    PixelRect area;
    std::uint64_t frame = 0;
  };
  std::unordered_map<std::uint64_t, CaptureWish> captureWanted_;
  struct CapturePart {
    std::uint64_t id = 0, version = 0;
    PixelRect texels;  // from the top-left
    SDL_Texture* texture = nullptr;
    std::uint64_t madeFrame = 0;
    mutable std::uint64_t usedFrame = 0;  // by a capture
  };
  std::vector<CapturePart> captureParts_;
};

}  // namespace engine
