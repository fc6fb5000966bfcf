#pragma once
// The main camera and the conversions between the three spaces:
// - screen: pixels, origin bottom-left, the logical screen size;
// - layout units: a canvas's units (see Canvas.h);
// - world: the camera's units. The default camera is orthographic, 10 world
//   units high (half-height 5), at (0, 0, -10), looking at the plane z = 0.

#include "engine/math/Math.h"

namespace engine {

class SceneObject;

struct Camera {
  Vec3 position{0, 0, -10};
  float orthographicSize = 5;  // half the view's height in world units
  Vec2 screenSize{1080, 1920};

  /// World units per screen pixel.
  float UnitsPerPixel() const { return orthographicSize * 2 / screenSize.y; }
  /// A world point to a screen point; z is the distance in front of the camera.
  Vec3 WorldToScreen(Vec3 world) const;
  /// A screen point (z = distance in front of the camera) to a world point.
  Vec3 ScreenToWorld(Vec3 screen) const;
  /// True when the screen point lies on the screen.
  bool OnScreen(Vec2 screen) const;
};

/// Converts a screen point to a point in the local space of `rect`. With
/// `camera` null the rectangle's world space is screen pixels (an overlay
/// canvas). Fails (returns false, `local` set to 0) when the point is outside
/// the camera's view or the rectangle's transform is singular.
bool ScreenToLocalPoint(const SceneObject& rect, Vec2 screen, const Camera* camera, Vec2& local);

/// True when the screen point falls inside the rectangle of `rect`.
bool ContainsScreenPoint(const SceneObject& rect, Vec2 screen, const Camera* camera);

}  // namespace engine
