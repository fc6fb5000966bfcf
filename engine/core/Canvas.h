#pragma once
// A canvas: the root of a tree of layout rectangles, scaled to the screen.
//
// Camera mode (the game's): the canvas is matched by width to its reference
// resolution (1080 x 1920), so its rectangle is 1080 layout units wide and
// screenHeight / scaleFactor high, and it is placed on the plane z = 0 so that
// the main camera sees exactly the whole rectangle.
// Overlay mode: world = screen pixels; the canvas rectangle covers the screen.

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

struct Camera;

class Canvas : public Copyable<Canvas> {
 public:
  enum class Mode { Camera, Overlay };

  Mode mode = Mode::Camera;
  Vec2 referenceResolution{1080, 1920};

  /// Screen pixels per layout unit.
  float ScaleFactor() const;
  /// The camera that renders this canvas, or nullptr for an overlay canvas.
  const Camera* camera() const;
  /// Sizes and places the canvas's object for the current screen.
  void Layout();

  void OnCreate() override { Layout(); }
};

/// The canvas an object belongs to (the nearest one among it and its
/// ancestors, active or not), or nullptr.
Canvas* CanvasOf(const class SceneObject& object);
/// The camera through which an object is seen: its canvas's camera, or the
/// main camera for objects outside any canvas; nullptr for overlay canvases.
const Camera* CameraOf(const class SceneObject& object);

}  // namespace engine
