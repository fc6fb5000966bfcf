#pragma once
// The line drawing test screen: a 3D room seen from above at an angle, where
// left clicks on the floor and on the raised block (layer 8) draw tubes.
//
//   Main Camera        tagged "MainCamera": the perspective Camera3D
//   Directional Light  DirectionalLight3D
//   Floor              layer 8: PlaneCollider3D, two chequered meshes
//   Block              layer 8: a raised BoxCollider3D box
//   Wall               layer 0: a BoxCollider3D box along the far edge; clicks on it add nothing
//   DrawMeshLine       the DrawMeshLine component (it adds the root "Lines")
//   Canvas             the hint of the three controls, drawn over the 3D picture

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/scene3d/Camera3D.h"

namespace game {

/// Where the scene's surfaces are, for tests and window checks.
struct LineTestLayout {
  static constexpr engine::Vec2 kFloorSize{12, 18};            // x by z, centred on the origin, y = 0
  static constexpr engine::Vec3 kBlockCenter{2.5f, 0.75f, 2};  // a box of kBlockSize
  static constexpr engine::Vec3 kBlockSize{3, 1.5f, 3};
  static constexpr engine::Vec3 kWallCenter{0, 2, 8.75f};
  static constexpr engine::Vec3 kWallSize{12, 4, 0.5f};
  static constexpr int kWallLayer = 0;
};

class DrawMeshLine;

/// What BuildLineTestScene made.
struct LineTestParts {
  engine::Camera3D* camera = nullptr;
  engine::SceneObject* floor = nullptr;
  engine::SceneObject* block = nullptr;
  engine::SceneObject* wall = nullptr;
  DrawMeshLine* draw = nullptr;
};

/// Builds the line drawing scene (scene kLineTestScene).
LineTestParts BuildLineTestScene(engine::Engine& engine);

}  // namespace game
