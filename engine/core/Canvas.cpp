/*
 * Sizes a root canvas by matching its width to the screen, and finds the canvas and camera that
 * apply to an object.
 */
#include "engine/core/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace engine {

float Canvas::ScaleFactor() const { return engine().screenSize().x / referenceResolution.x; }

const Camera* Canvas::camera() const { return mode == Mode::Camera ? &engine().mainCamera() : nullptr; }

void Canvas::Layout() {
  SceneObject& o = object();
  if (o.parent()) return;  // nested canvases follow their parent
  Engine& e = engine();
  Vec2 screen = e.screenSize();
  float scale = ScaleFactor();
  o.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  o.SetPivot({0.5f, 0.5f});
  o.SetAnchoredSize({referenceResolution.x, screen.y / scale});
  o.SetLocalRotation(0);
  if (mode == Mode::Camera) {
    const Camera& cam = e.mainCamera();
    // On a 540 x 960 screen the scale is 0.5 and the height 960 / 0.5 = 1920 units; at 10 / 960 *
    // 0.5 world units each they span 10, the default view height.
    float unitsPerLayoutUnit = cam.UnitsPerPixel() * scale;
    o.SetLocalPosition({cam.position.x, cam.position.y, 0});
    o.SetLocalScale({unitsPerLayoutUnit, unitsPerLayoutUnit, 1});
  } else {
    o.SetLocalPosition({screen.x * 0.5f, screen.y * 0.5f, 0});
    o.SetLocalScale({scale, scale, 1});
  }
}

Canvas* CanvasOf(const SceneObject& object) { return object.GetInParents<Canvas>(true); }

const Camera* CameraOf(const SceneObject& object) {
  // A null camera from an overlay canvas is returned as is, without falling back to the main
  // camera.
  if (Canvas* c = CanvasOf(object)) return c->camera();
  return &object.engine().mainCamera();
}

}  // namespace engine
