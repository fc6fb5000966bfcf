#pragma once
// Drawable components. A Graphic draws inside its object's layout rectangle;
// the render system calls Draw for every enabled Graphic of every active
// object, in tree order, so a later sibling covers an earlier one.

#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"
#include "engine/render/RenderBackend.h"

namespace engine {

/// What a Graphic's Draw gets: the backend and the object's local-to-screen
/// transform and clip.
class DrawContext {
 public:
  DrawContext(RenderBackend& backend, const Affine2& toScreen, const PixelRect* clip)
      : backend_(backend), toScreen_(toScreen), clip_(clip) {}

  RenderBackend& backend() const { return backend_; }
  /// The object's local space to screen pixels (bottom-left origin).
  const Affine2& toScreen() const { return toScreen_; }
  /// Screen pixels per local unit (along the local y axis).
  float Scale() const;
  /// Draws triangles given in local coordinates with uvs from the bottom-left.
  void DrawMesh(const Texture* texture, std::span<const Vec2> local, std::span<const Vec2> uv, Color color,
                std::span<const int> indices);
  /// Draws a quad given in screen pixels (for pixel-snapped text).
  void DrawScreenQuad(const Texture* texture, Vec2 min, Vec2 max, Color color);
  /// Draws rectangles given in screen pixels (pixel-snapped particles), as one draw.
  void DrawScreenQuads(const Texture* texture, std::span<const Quad> quads);
  /// Draws triangles given in screen pixels, as one draw.
  void DrawScreenMesh(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices);

 private:
  RenderBackend& backend_;
  Affine2 toScreen_;
  const PixelRect* clip_;
  std::vector<Vertex> vertices_;
};

class Graphic : public Component {
 public:
  /// The tint; its alpha fades the element.
  Color color = Color::White();
  /// Whether pointer hits on this element count for the UI.
  bool pointerTarget = true;

  /// Draws the element (called by the render system).
  virtual void Draw(DrawContext& context) const = 0;
  /// Whether the element changes nearly every frame (a burst of particles),
  /// so that inside a CachedLayer it is drawn after the layer's picture,
  /// above the whole layer, rather than among its draws, which it would
  /// keep from being kept. The same for every object of a type.
  virtual bool DrawsAboveLayer() const { return false; }
};

}  // namespace engine
