#pragma once
// The line drawing test screen: thick 3D lines on the surfaces of a 3D scene.
//
// Before its first tick it creates the empty point list and the root object
// "Lines" at the world origin; every drawn piece is a child of it. Every
// frame, in this order:
// 1. Left button pressed: a ray from the main 3D camera through the pointer.
//    A hit on a collider whose object is not on `Layer` ends this frame's
//    handling (steps 2 and 3 are skipped). A hit on `Layer` adds the hit
//    point; the first point of an outline gets a sphere, every later one the
//    segment from the point before (DrawLine3D). No hit: nothing is added.
// 2. Right button pressed: with fewer than 3 points the frame ends here;
//    otherwise the segment from the last point to the first closes the
//    outline and the list empties (the pieces stay).
// 3. Back key pressed: the list empties and every piece is destroyed.
//
// A segment is a square tube of side 2 x LineWidth resting on its points: four
// quads named n + "_1" (bottom), "_2" (top), "_3" and "_4" (the sides), n
// being the number of points in the list minus 1, and a sphere at its end,
// LineWidth above the point, whose diameter is the tube's diagonal so that it
// closes the joint. Two points with the same x and z give no direction across
// the segment: it gets only its end sphere, and a log line.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene3d/Mesh3D.h"

namespace game {

class DrawMeshLine : public engine::Component {
 private:
  /// The points of the outline being drawn.
  std::vector<engine::Vec3> LinePointContainer;

 public:
  /// Half the width and half the height of the tube.
  float LineWidth = 0.5f;
  /// The only layer whose surfaces accept points.
  int Layer = 8;

 private:
  /// "Lines", the parent of every drawn piece.
  engine::Ref<engine::SceneObject> LineObj;

 public:
  /// Given to every drawn piece.
  std::shared_ptr<const engine::Material3D> material;

  /// The sphere's scale for a LineWidth of 1: the diagonal of the tube's
  /// square cross-section, 2 x sqrt(2).
  static constexpr float kSphereScale = 2.828427f;

  void BeforeFirstTick() override;
  void Tick() override;

  /// Draws the tube from PointA to PointB and the sphere at PointB.
  void DrawLine3D(engine::Vec3 PointA, engine::Vec3 PointB);
  /// Destroys every child of "Lines" ("Lines" stays).
  void ClearLineObjects();

  /// The outline's points so far.
  const std::vector<engine::Vec3>& points() const { return LinePointContainer; }
  /// "Lines", once created.
  engine::SceneObject* lines() const { return LineObj.get(); }

 private:
  void CreateSphere(engine::Vec3 center);
  void CreateQuad(const std::string& name, engine::Vec3 v0, engine::Vec3 v1, engine::Vec3 v2, engine::Vec3 v3);
};

}  // namespace game
