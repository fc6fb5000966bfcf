#pragma once
// The seam between the scene's drawables and a rasterizer. The render system
// turns every drawable into triangles in screen pixels and hands them here;
// the SDL seam implements it (engine/platform/sdl/SdlRenderBackend.h).

#include <cstdint>
#include <span>
#include <string>

#include "engine/io/Texture.h"
#include "engine/math/Math.h"

namespace engine {

/// A rectangle of whole screen pixels, from the bottom-left.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const PixelRect&) const = default;
  bool empty() const { return width <= 0 || height <= 0; }
};

/// The overlap of two pixel rectangles (empty when they do not meet).
PixelRect Intersect(PixelRect a, PixelRect b);

/// Copies `source` (pixels from the bottom-left) of a frame of RGBA bytes
/// whose rows run from the top, `pitch` bytes apart, into `dest` with its
/// bottom-left corner at (destX, destY), as RenderBackend::ReadPixels does:
/// clipped to both, alpha set to 255; false with a log line when nothing overlaps.
bool CopyFromFrame(const std::uint8_t* frame, int width, int height, std::size_t pitch, PixelRect source, Texture& dest,
                   int destX, int destY);

/// A triangle corner: screen pixels and texture coordinates, both from the
/// bottom-left; the colour multiplies the texture.
struct Vertex {
  Vec2 position;
  Vec2 uv;
  Rgba8 color;
};

/// An axis-aligned rectangle: screen pixels and texture coordinates of its
/// corners `min` and `max`, both from the bottom-left; the colour multiplies
/// the texture.
struct Quad {
  Vec2 min, max;
  Vec2 uvMin, uvMax;
  Rgba8 color;
};

/// A line of text to rasterize.
struct TextRequest {
  std::string text;   // utf-8
  int pixelSize = 0;  // em size in screen pixels
  bool bold = false;
  int wrapWidth = 0;  // pixels; 0: break only at '\n'
  int align = 0;      // lines within the block: 0 left, 1 centre, 2 right
  bool operator<(const TextRequest& o) const;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  /// Starts a frame of `width` x `height` pixels cleared to `clear`.
  virtual void BeginFrame(int width, int height, Color clear) = 0;
  /// Draws indexed triangles, blended over the frame, with `texture` (null:
  /// plain colour) and optionally clipped to `clip`.
  virtual void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                            const PixelRect* clip) = 0;
  /// Draws rectangles (a burst of particles) as DrawGeometry draws each one's
  /// two triangles (corners min, (max.x, min.y), max, (min.x, max.y); 0 1 2
  /// and 0 2 3), as one draw; a backend may draw them without triangles.
  virtual void DrawQuads(const Texture* texture, std::span<const Quad> quads, const PixelRect* clip);
  /// Ends the frame; its pixels stay readable until the next BeginFrame.
  virtual void EndFrame() = 0;
  /// Copies `source` of the last frame into `dest` with its bottom-left
  /// corner at (destX, destY). Parts outside the frame or the texture are
  /// skipped; false (with a log line) when no frame exists or nothing overlaps.
  virtual bool ReadPixels(PixelRect source, Texture& dest, int destX, int destY) const = 0;
  /// The size of the last frame (0 x 0 before the first).
  virtual PixelRect frameRect() const = 0;
  /// `request` rasterized as white glyphs with alpha, or nullptr when no
  /// font is available. The texture lives until the next few frames at least.
  virtual const Texture* RasterizeText(const TextRequest& request) = 0;

  /// Whether the backend keeps layers between frames (BeginLayer can skip
  /// or cut down their draws). A CPU rasterizer does; a GPU redraws every
  /// frame anyway.
  virtual bool KeepsLayers() const { return false; }
  /// What BeginLayer asks of the caller.
  enum class LayerDraw {
    None,    // the kept picture is on the frame already: skip the layer's draws
    All,     // draw every draw of the layer
    Part,    // draw again only what meets `changed`, clipped to it
    Direct,  // draw every draw of the layer onto the frame; nothing is kept
  };
  /// Starts a layer: the draws until EndLayer make one picture covering
  /// `bounds`, kept under the name `layer` for its `signature` (a digest of
  /// every draw in it). `changed`, when given, is where the draws differ from
  /// those of the picture kept for `previous`; a backend that still holds
  /// that picture can have only that part drawn again.
  virtual LayerDraw BeginLayer(std::uint64_t layer, std::uint64_t signature, PixelRect bounds, std::uint64_t previous,
                               const PixelRect* changed) {
    (void)layer, (void)signature, (void)bounds, (void)previous, (void)changed;
    return LayerDraw::All;
  }
  /// Ends the layer begun last and puts its picture on the frame.
  virtual void EndLayer() {}

  /// A frame passed without a picture (headless between captures): what the
  /// backend keeps for textures, texts and layers ages as in a drawn frame,
  /// so that a run that draws now and then frees them as one that draws
  /// every frame does.
  virtual void SkipFrame() {}
  /// In frames passed without a picture, the scene still shows `texture`
  /// (told now and then): what the backend keeps for it is kept, or made
  /// from its pixels, as though it were drawn, so that the next picture
  /// does not prepare it, while what the scene no longer shows ages as
  /// usual. False when the backend needs the texture's pixels for that and
  /// they are not in memory.
  virtual bool StillShows(const Texture& texture) {
    (void)texture;
    return true;
  }
  /// The same for the picture kept for the layer `layer`.
  virtual void StillShowsLayer(std::uint64_t layer) { (void)layer; }

  /// A capture of `area` is coming (RenderSystem::PrepareCapture): whether
  /// it would have to make `texture`'s pixels again in its frame, because
  /// the backend keeps only a smaller copy of it and the texture has let its
  /// own pixels go. Such pictures are worth decoding ahead; a backend that
  /// answers true takes what the capture needs of their pixels at its first
  /// frame that draws them once made, and lets them go.
  virtual bool CaptureRemakes(const Texture& texture, PixelRect area) {
    (void)texture, (void)area;
    return false;
  }
};

}  // namespace engine
