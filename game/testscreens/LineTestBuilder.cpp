/*
 * Assembles the line drawing room from code alone: camera, light, floor, two boxes, the drawing
 * component and a text hint. Meshes are generated or taken from the engine's cube, and colours are
 * given inline, so no asset is loaded here. The surfaces take their measures from LineTestLayout,
 * which lets tests aim at the same places. The returned pointers refer to objects the engine
 * created; the caller does not own them.
 */
#include "game/testscreens/LineTestBuilder.h"

#include <memory>

#include "engine/core/Canvas.h"
#include "engine/io/Log.h"
#include "engine/render/Text.h"
#include "engine/scene3d/BoxCollider3D.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/MeshRenderer3D.h"
#include "engine/scene3d/PlaneCollider3D.h"
#include "game/testscreens/DrawMeshLine.h"

namespace game {
namespace {

using engine::Color;
using engine::Vec3;
using L = LineTestLayout;

// Each call makes a separate immutable material, so renderers never share one by accident.
std::shared_ptr<const engine::Material3D> Material(Color color) {
  return std::make_shared<const engine::Material3D>(engine::Material3D{color});
}

// Tiles of one unit, alternating: the chequer lets the eye read distance and
// slope on a flat-shaded floor.
std::shared_ptr<const engine::Mesh3D> Chequer(engine::Vec2 size, int parity) {
  auto mesh = std::make_shared<engine::Mesh3D>();
  // Sizes are cut to whole tiles: 12 by 18 gives 216 tiles, 108 for each parity.
  const int nx = static_cast<int>(size.x), nz = static_cast<int>(size.y);
  for (int i = 0; i < nx; ++i)
    for (int k = 0; k < nz; ++k) {
      // Parity 0 takes the tile at i = k = 0 and its diagonal neighbours, parity 1 the rest. The
      // two meshes therefore fill the floor together without overlapping.
      if ((i + k) % 2 != parity) continue;
      // Shifts the grid so that it is centred on the origin: for a width of 12, x runs from -6 for
      // the first tile to 5 for the last, which ends at 6.
      const float x = -size.x * 0.5f + static_cast<float>(i), z = -size.y * 0.5f + static_cast<float>(k);
      // Tiles share no vertices, so the indices of each start at the count before its four corners
      // are added.
      const int base = static_cast<int>(mesh->vertices.size());
      mesh->vertices.insert(mesh->vertices.end(), {{x, 0, z}, {x, 0, z + 1}, {x + 1, 0, z + 1}, {x + 1, 0, z}});
      // Both triangles wind the same way, with the cross product of their edges pointing up (+y).
      // Reordering the corners above would turn the faces over.
      mesh->triangles.insert(mesh->triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
  return mesh;
}

// The size is applied as the object's scale, so the collider and the cube mesh stretch together
// and what is clicked matches what is seen.
engine::SceneObject& Box(engine::Engine& e, const char* name, Vec3 center, Vec3 size, int layer, Color color) {
  engine::SceneObject& o = e.CreateObject(name);
  o.SetLayer(layer);
  o.SetPosition(center);
  o.SetLocalScale(size);
  o.Add<engine::BoxCollider3D>();
  auto& renderer = o.Add<engine::MeshRenderer3D>();
  renderer.mesh = engine::Mesh3D::Cube();
  renderer.material = Material(color);
  return o;
}

}  // namespace

LineTestParts BuildLineTestScene(engine::Engine& e) {
  engine::SceneObject& cameraObject = e.CreateObject("Main Camera");
  cameraObject.SetTag(engine::Camera3D::kMainCameraTag);
  cameraObject.SetPosition({0, 14, -12});
  auto& camera = cameraObject.Add<engine::Camera3D>();
  camera.fieldOfView = 60;
  camera.backgroundColor = Color::Bytes(44, 52, 70);
  // From (0, 14, -12) to (0, 0, 2) the view drops 14 while moving 14 forward, which is 45 degrees
  // downward.
  camera.LookAt({0, 0, 2});

  auto& light = e.CreateObject("Directional Light").Add<engine::DirectionalLight3D>();
  light.yaw = -35;
  light.pitch = 55;
  light.intensity = 0.75f;
  light.ambient = {0.32f, 0.32f, 0.36f, 1};

  engine::SceneObject& floor = e.CreateObject("Floor");
  floor.SetLayer(8);
  floor.Add<engine::PlaneCollider3D>().size = L::kFloorSize;
  // A renderer holds one mesh and one material, so the two tile colours need two renderers on the
  // floor.
  auto& lightTiles = floor.Add<engine::MeshRenderer3D>();
  lightTiles.mesh = Chequer(L::kFloorSize, 0);
  lightTiles.material = Material(Color::Bytes(226, 222, 212));
  auto& darkTiles = floor.Add<engine::MeshRenderer3D>();
  darkTiles.mesh = Chequer(L::kFloorSize, 1);
  darkTiles.material = Material(Color::Bytes(196, 192, 184));

  // Centre height 0.75 and height 1.5 put the block's underside on the floor at y = 0 and its top
  // at 1.5.
  engine::SceneObject& block = Box(e, "Block", L::kBlockCenter, L::kBlockSize, 8, Color::Bytes(120, 170, 210));
  engine::SceneObject& wall = Box(e, "Wall", L::kWallCenter, L::kWallSize, L::kWallLayer, Color::Bytes(200, 90, 90));

  auto& draw = e.CreateObject("DrawMeshLine").Add<DrawMeshLine>();
  draw.material = Material(Color::Bytes(255, 150, 40));

  engine::SceneObject& canvas = e.CreateObject("Canvas");
  canvas.Add<engine::Canvas>();
  engine::SceneObject& hint = e.CreateObject("Hint", &canvas);
  hint.SetAnchors({0, 1}, {1, 1});
  hint.SetPivot({0.5f, 1});
  // The width is relative to the stretched anchors: on a canvas 1080 wide the hint is 1020,
  // leaving 30 on each side.
  hint.SetAnchoredSize({-60, 200});
  hint.SetAnchoredPosition({0, -40});
  auto& text = hint.Add<engine::Text>();
  text.text =
      "左键：加一个点　右键：闭合　返回键：全部清除\nLeft click: add a point · Right click: close · Back: clear";
  text.fontSize = 36;
  text.color = Color::Bytes(235, 235, 240);
  // The hint must not be a pointer target, or it could take clicks meant for the scene behind it.
  text.pointerTarget = false;
  engine::log::Info("line test screen built");
  return {&camera, &floor, &block, &wall, &draw};
}

}  // namespace game
