/*
 * Turns clicks on a 3D scene into outlines of thick line segments. Tick reads the input and keeps
 * the list of clicked points; DrawLine3D works out the corners of one segment and passes them to
 * CreateQuad and CreateSphere, which hang new objects under the root made in BeforeFirstTick. The
 * list holds only the open outline, while the pieces of closed ones stay until ClearLineObjects
 * runs.
 */
#include "game/testscreens/DrawMeshLine.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/MeshRenderer3D.h"
#include "engine/scene3d/Physics3D.h"

namespace game {

using engine::Vec3;

namespace {

std::string Format(Vec3 p) {
  char buffer[96];
  // A huge float can print as 44 characters, so three may not fit in 96; snprintf then cuts the
  // text and still ends it with a null.
  std::snprintf(buffer, sizeof buffer, "(%.3f, %.3f, %.3f)", p.x, p.y, p.z);
  return buffer;
}

}  // namespace

void DrawMeshLine::BeforeFirstTick() {
  LinePointContainer.clear();
  LineObj = engine().CreateObject("Lines");
  LineObj->SetPosition({0, 0, 0});
}

void DrawMeshLine::Tick() {
  const engine::Input& input = engine().input();
  if (input.leftButtonPressed()) {
    if (engine::Camera3D* camera = engine::Camera3D::Main(engine())) {
      engine::RaycastHit hit;
      if (engine::Raycast(engine(), camera->ScreenPointToRay(input.pointerPosition()), hit)) {
        if (hit.layer != Layer) return;
        LinePointContainer.push_back(hit.point);
        const std::size_t count = LinePointContainer.size();
        engine::log::Info("DrawMeshLine: point " + std::to_string(count) + " at " + Format(hit.point));
        if (count == 1)
          CreateSphere(hit.point + Vec3{0, LineWidth, 0});
        else
          DrawLine3D(LinePointContainer[count - 2], LinePointContainer[count - 1]);
      }
    } else {
      engine::log::Error("DrawMeshLine: no main 3D camera; the click is ignored");
    }
  }
  if (input.rightButtonPressed()) {
    if (LinePointContainer.size() < 3) return;
    // Runs before the list is cleared: DrawLine3D takes the ends by value but reads the list's
    // size for the piece names.
    DrawLine3D(LinePointContainer.back(), LinePointContainer.front());
    engine::log::Info("DrawMeshLine: outline of " + std::to_string(LinePointContainer.size()) + " points closed");
    LinePointContainer.clear();
  }
  if (input.backPressed()) {
    LinePointContainer.clear();
    ClearLineObjects();
    engine::log::Info("DrawMeshLine: cleared");
  }
}

void DrawMeshLine::DrawLine3D(Vec3 PointA, Vec3 PointB) {
  const Vec3 A = PointA, B = PointB;
  const float W = LineWidth;
  // Closing an outline adds no point, so three points give segments 1, 2 and again 2: names are
  // not unique. The signed cast makes an empty list give -1 instead of wrapping round.
  const std::string n = std::to_string(static_cast<long long>(LinePointContainer.size()) - 1);
  const float L = std::sqrt((B.x - A.x) * (B.x - A.x) + (B.z - A.z) * (B.z - A.z));
  if (L > 0) {
    // (ox, -oz) is the horizontal direction turned a quarter and scaled to W. From (0,0,0) to
    // (4,0,0) with W 0.5, ox is 0 and oz 0.5, so p0 and p1 lie at z 0.5 and -0.5.
    const float ox = (B.z - A.z) * W / L, oz = (B.x - A.x) * W / L;
    const Vec3 p0{A.x - ox, A.y, A.z + oz}, p1{A.x + ox, A.y, A.z - oz};
    const Vec3 p2{B.x + ox, B.y, B.z - oz}, p3{B.x - ox, B.y, B.z + oz};
    const Vec3 up{0, 2 * W, 0};
    const Vec3 q0 = p0 + up, q1 = p1 + up, q2 = p2 + up, q3 = p3 + up;
    CreateQuad(n + "_1", p0, p1, p2, p3);
    CreateQuad(n + "_2", q0, q1, q2, q3);
    CreateQuad(n + "_3", q1, p1, p2, q2);
    CreateQuad(n + "_4", p0, q0, q3, p3);
  } else {
    // No horizontal direction, so no side to offset the corners to.
    engine::log::Warn("DrawMeshLine: segment " + n +
                      " joins two points with the same x and z; only its end sphere is drawn");
  }
  CreateSphere({B.x, B.y + W, B.z});
}

void DrawMeshLine::ClearLineObjects() {
  if (!LineObj) return;
  for (const auto& child : LineObj->children()) engine().Destroy(*child);
}

void DrawMeshLine::CreateSphere(Vec3 center) {
  if (!LineObj) return;
  engine::SceneObject& sphere = engine().CreateObject("Sphere", LineObj.get());
  sphere.SetPosition(center);
  const float s = kSphereScale * LineWidth;
  sphere.SetLocalScale({s, s, s});
  auto& renderer = sphere.Add<engine::MeshRenderer3D>();
  renderer.mesh = engine::Mesh3D::Sphere();
  renderer.material = material;
}

void DrawMeshLine::CreateQuad(const std::string& name, Vec3 v0, Vec3 v1, Vec3 v2, Vec3 v3) {
  if (!LineObj) return;
  engine::SceneObject& piece = engine().CreateObject(name, LineObj.get());
  auto mesh = std::make_shared<engine::Mesh3D>();
  mesh->vertices = {v0, v1, v2, v3};
  // Both triangles share the edge v0-v2, so callers must pass the corners in order around the
  // quad; swapping two neighbours would make the triangles overlap.
  mesh->triangles = {2, 1, 0, 0, 3, 2};
  auto& renderer = piece.Add<engine::MeshRenderer3D>();
  renderer.mesh = std::move(mesh);
  renderer.material = material;
}

}  // namespace game
