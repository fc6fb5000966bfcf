#pragma once
// The GPU backend: draws through a window's accelerated SDL renderer
// (OpenGL or OpenGL ES, whichever SDL opens; OpenGL ES on Android).
//
// Each texture is uploaded once and kept on the GPU until its pixels change
// (its version) or it goes unused for a while. While the window shows the
// screen at half its size or less, large pictures are uploaded at half (a
// quarter) of their size, 2 x 2 (4 x 4) texels averaged, and again whole when
// the window grows; captures draw them from their own pixels all the same.
// Draws wholly outside the screen upload nothing. A quad of a texture with
// clear margins is drawn only between them (fewer pixels for the GPU to fill,
// the same picture). The logical screen is drawn
// straight into the window, scaled to fit and letterboxed the way the pointer
// is mapped back (Letterbox.h); clip rectangles clip. Colours are blended with
// premultiplied alpha, as the software rasterizer does, so both draw the same
// picture; opaque draws are not blended.
//
// The last frame is kept between frames: in the window itself where the
// window still holds its picture once shown (checked on the first frames that
// change, by reading them back), else in a picture of the window's size that
// is copied to the window each frame. A frame draws again only where it differs
// from the one before: each draw has a digest (texture, its version, corners,
// colours, clip); the draws of both frames are matched in order, and only the
// areas of those left unmatched (gone, new or changed; a burst's, those of
// its quads) are cleared and drawn again (a burst's quads that meet them),
// clipped to a few rectangles split where opaque draws cover them
// (an opaque draw, or the opaque middle of a picture with soft edges), each
// starting at the last such draw that covers it. A frame where most of the
// window changed, or its size, is drawn whole (in such rectangles where the
// window keeps its picture, else straight to the window).
//
// The frame's draws are kept until the next frame: a capture or pixel read
// draws them once more, at the logical size, into a render target of the
// part asked for and reads that back, so reads give the logical frame, not
// the window's pixels.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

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

  /// Textures on the GPU now, and how many uploads there were since the start.
  std::size_t uploadedTextureCount() const { return textures_.size(); }
  std::uint64_t uploads() const { return uploads_; }
  /// Window pixels drawn again in the last frame (cleared and redrawn), and
  /// whether that frame was drawn whole.
  std::uint64_t redrawnPixels() const { return redrawnPixels_; }
  bool drewWhole() const { return drewWhole_; }
  /// How much smaller than their pixels large pictures went to the GPU in
  /// the last frame (1, 2 or 4 a side), by how small the window shows the screen.
  int textureShrink() const { return shrink_; }
  /// Whether the window itself keeps the last frame (nothing is copied to it).
  bool keepsInWindow() const { return keeps_ == Keeps::Yes; }
  /// How many of the last frame's first draws came from their kept picture (0: none).
  std::size_t keptPrefixDraws() const { return prefixUse_; }

 private:
  struct Uploaded {
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
    std::uint64_t lastFrame = 0;
    int width = 0, height = 0;
    int filter = -1;
    int shrink = 1;  // each side divided by this
    bool opaque = false;
    // A rectangle of opaque texels inside (a panel's middle), in texture
    // coordinates from the top-left: u0, v0, u1, v1.
    bool hasInside = false;
    float inside[4] = {0, 0, 0, 0};
    // The box of texels that are not clear, widened by what filtering (and
    // the blocks a smaller upload averages) reach from them, in texture
    // coordinates from the top-left: u0, v0, u1, v1. Set when the clear
    // margins around it are worth not drawing.
    bool hasShown = false;
    float shown[4] = {0, 0, 1, 1};
  };
  // One DrawGeometry call.
  struct Draw {
    SDL_Texture* texture;
    const Texture* source;     // set when `texture` is a smaller copy of it
    std::size_t first, count;  // corners
    bool opaque;
    bool clipped;
    PixelRect clip;
    std::uint64_t digest;
    bool solidInside = false;  // opaque texels inside (Uploaded::inside) at full colour alpha
    float inside[4] = {0, 0, 0, 0};
  };

  const Uploaded* Upload(const Texture& texture);
  // Starts a draw of `texture` over the logical box x0, y0 to x1, y1 (from
  // the bottom-left); false when it shows nothing (nothing is uploaded).
  bool BeginDraw(const Texture* texture, float x0, float y0, float x1, float y1, const PixelRect* clip, Draw& d,
                 const Uploaded*& up);
  // Ends the draw begun with the corners added since: its digest, and
  // whether its colours leave it opaque.
  void EndDraw(Draw& d, const Uploaded* up, const Texture* texture, const PixelRect* clip, bool solidColours);
  // How much smaller than its pixels `texture` goes to the GPU this frame.
  int ShrinkOf(const Texture& texture) const;
  // A GPU texture of `texture`'s pixels, each side divided by `shrink`; null
  // (after a log line) when none can be made; `up` learns whether every
  // pixel is opaque and where its opaque middle is.
  SDL_Texture* Create(const Texture& texture, int shrink, Uploaded& up) const;
  // Writes `texture`'s pixels into `into` (premultiplied unless the renderer
  // has no such blending), `shrink` x `shrink` blocks averaged; true when
  // every pixel is opaque. Notes the opaque middle in `up`.
  bool Write(SDL_Texture* into, const Texture& texture, int shrink, Uploaded& up) const;
  // A whole-size GPU copy of `texels` (from the top-left) of `texture`,
  // premultiplied as uploads are; null (after a log line) when none can be made.
  SDL_Texture* CreatePart(const Texture& texture, const SDL_Rect& texels) const;
  // `bytes` of RGBA8 from `in` to `out`, premultiplied where the renderer blends so.
  void Premultiply(const std::uint8_t* in, std::uint8_t* out, std::size_t bytes) const;
  void EvictUnused();
  // Draws the frame's draws that meet `area` (output pixels from the
  // top-left; null: all of the output) with the logical screen at `fit`,
  // clipped to `area`, over the clear colour and the bars. With `cull`
  // (when `fit` is the one PlaceDraws saw), it starts at the last opaque
  // draw that covers the area. With `whole`, textures uploaded smaller are
  // drawn from whole-size copies made (and freed) one at a time.
  // Only the draws before `end` are drawn; with `prefix`, the kept picture of
  // the first ones (KeepPrefix) is copied in their place.
  void Submit(PixelRect fit, const SDL_Rect* area, bool cull, bool whole, std::size_t end = SIZE_MAX,
              bool prefix = false) const;
  // Keeps (or drops) the picture of the draws that stay the same at the
  // start of the frame, for Submit to copy.
  void KeepPrefix(PixelRect fit, bool unchanged);
  // Where each draw can touch the output, and what it covers with opaque
  // pixels, with the logical screen at `fit`.
  void PlaceDraws(PixelRect fit);
  // Where a textured upright quad `d` (its box x0, y0 to x1, y1) shows the
  // opaque texels inside its texture; false when it shows none or is turned.
  bool SolidPart(const Draw& d, float x0, float y0, float x1, float y1, float& c0x, float& c0y, float& c1x,
                 float& c1y) const;
  // The areas that differ from the picture kept (false: draw it whole).
  // With `whole`, all of the window, split where opaque draws cover it.
  bool Damage(std::vector<SDL_Rect>& areas, bool whole);
  // The kept picture of the window's size; false when it cannot be made.
  bool PrepareFrameTarget(int width, int height);
  // Compares what the window holds now with the frame read back before it
  // was shown, and decides whether the window keeps its pictures.
  void CheckWindowKeeps(int width, int height);
  std::vector<std::uint8_t> ReadWindow(int width, int height) const;
  void DropTextures();

  std::shared_ptr<SdlScreen> screen_;
  std::unordered_map<std::uint64_t, Uploaded> textures_;
  mutable RetiredTextures retired_;
  mutable std::unordered_set<std::uint64_t> retiredSince_;  // taken from retired_, not freed yet
  std::unique_ptr<TextCache> texts_;
  std::vector<Draw> draws_;
  std::vector<SDL_Vertex> corners_;  // logical pixels from the top-left
  std::vector<SDL_Rect> bounds_;     // of each draw in the output (empty: it shows nowhere)
  std::vector<SDL_Rect> covers_;     // what each covers with opaque pixels (mostly empty)
  // Where each quad (six corners) of a draw of several shows, for the draws
  // from partStart_[i] to partStart_[i + 1] (a burst's bits spread apart:
  // the space between them is not its damage).
  std::vector<SDL_Rect> parts_;
  std::vector<std::size_t> partStart_;
  mutable std::vector<SDL_Vertex> placed_;
  mutable std::vector<SDL_Vertex> cut_;  // placed_ cut down to a part copy's texels
  mutable bool geometryRefused_ = false;
  // The picture kept between frames, and the draws it shows.
  SDL_Texture* frameTarget_ = nullptr;
  int targetWidth_ = 0, targetHeight_ = 0;
  int outputWidth_ = 0, outputHeight_ = 0;  // the window's at the last frame
  int settled_ = 0;                         // frames drawn at that size
  bool shown_ = false;                      // the picture holds the last frame
  std::uint64_t shownResets_ = 0;
  // Whether the window still holds a frame after it was shown (a driver that
  // copies its back buffer to the screen keeps it): then the window itself is
  // the kept picture, drawn again only where a frame changes.
  enum class Keeps { Unknown, Yes, No };
  Keeps keeps_ = Keeps::Unknown;
  int keptChecks_ = 0;
  std::vector<std::uint8_t> probe_;  // the last frame as drawn, while unknown
  int probeWidth_ = 0, probeHeight_ = 0;
  std::uint64_t probeResets_ = 0;
  // The picture of the first draws, while they stay the same: how many, their digest, and the view.
  SDL_Texture* prefix_ = nullptr;
  std::size_t prefixCount_ = 0, prefixUse_ = 0;  // in use this frame (0: not)
  std::uint64_t prefixDigest_ = 0, prefixResets_ = 0;
  PixelRect prefixFit_;
  std::size_t lastSame_ = 0;  // draws the last frame shared from the start with the one before
  int sameFrames_ = 0;        // frames that number held
  // The last frame's view and draws, wherever it was drawn.
  bool lastValid_ = false;
  PixelRect lastFit_;
  Color lastClear_;
  std::vector<std::uint64_t> lastDigests_;
  std::vector<SDL_Rect> lastBounds_;
  std::vector<SDL_Rect> lastParts_;
  std::vector<std::size_t> lastPartStart_;
  std::vector<bool> matchedOld_, matchedNew_;
  std::vector<std::pair<std::uint64_t, std::size_t>> oldByDigest_;  // Damage's, kept for their room
  std::vector<std::size_t> passed_;
  std::vector<std::uint8_t> tiles_;
  std::vector<std::size_t> starts_;  // of each tile: the opaque draw it starts at (+ 1)
  std::uint64_t redrawnPixels_ = 0;
  bool drewWhole_ = false;
  mutable std::vector<std::uint8_t> scratch_;
  int shrink_ = 1;  // of the textures drawn this frame
  int width_ = 0, height_ = 0;
  Color clear_;
  std::uint64_t frame_ = 0;
  std::uint64_t uploads_ = 0;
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
};

}  // namespace engine
