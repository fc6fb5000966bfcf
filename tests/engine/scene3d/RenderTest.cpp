// Drawing with depth: the nearest surface shows whatever the order, no gaps
// on shared edges, clipping at the near plane, flat two-sided light, and a
// picture drawn again only when the scene changes.
#include <gtest/gtest.h>

#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/DepthRasterizer.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/MeshRenderer3D.h"
#include "engine/scene3d/SceneRenderer3D.h"
#include "engine/testing/TestDriver.h"

namespace engine {
namespace {

constexpr Rgba8 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kBack{10, 10, 10, 255};

TEST(DepthRasterizer, TheNearestTriangleShowsInEitherOrderAndAnEqualDepthKeepsTheFirst) {
  // A far red triangle and a near blue one over the same pixels.
  const ScreenTriangle far{{2, 2, 0.1f}, {60, 2, 0.1f}, {2, 60, 0.1f}, kRed};
  const ScreenTriangle nearer{{60, 60, 0.5f}, {4, 4, 0.5f}, {60, 4, 0.5f}, kBlue};  // other winding
  for (bool farFirst : {true, false}) {
    Texture t(64, 64);
    DepthRasterizer r;
    r.Begin(t, kBack);
    r.Fill(farFirst ? far : nearer);
    r.Fill(farFirst ? nearer : far);
    EXPECT_EQ(t.GetPixel32(20, 10), kBlue) << farFirst;
    EXPECT_EQ(t.GetPixel32(5, 40), kRed) << farFirst;
    EXPECT_EQ(t.GetPixel32(62, 62), kBack) << farFirst;
  }
  Texture t(64, 64);
  DepthRasterizer r;
  r.Begin(t, kBack);
  r.Fill(far);
  r.Fill({far.a, far.b, far.c, kBlue});
  EXPECT_EQ(t.GetPixel32(10, 10), kRed);
}

TEST(DepthRasterizer, TrianglesSharingAnEdgeLeaveNoGap) {
  // A slanted quad as two triangles: every pixel centre inside is covered once.
  Texture t(50, 50);
  DepthRasterizer r;
  r.Begin(t, kBack);
  const Vec3 a{3.3f, 5.1f, 1}, b{44.7f, 9.9f, 1}, c{40.2f, 46.3f, 1}, d{7.9f, 41.6f, 1};
  r.Fill({a, b, c, kRed});
  r.Fill({a, c, d, kRed});
  int gaps = 0;
  for (int y = 12; y < 40; ++y)
    for (int x = 10; x < 38; ++x) gaps += t.GetPixel32(x, y) != kRed;
  EXPECT_EQ(gaps, 0);
}

class SceneRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneObject& o = d.engine().CreateObject("Camera");
    o.SetTag(Camera3D::kMainCameraTag);
    o.SetPosition({0, 3, -6});
    camera = &o.Add<Camera3D>();
    camera->LookAt({0, 0, 0});
    camera->backgroundColor = Color::Black();
    light = &d.engine().CreateObject("Light").Add<DirectionalLight3D>();
  }
  MeshRenderer3D& Add(const char* name, std::shared_ptr<const Mesh3D> mesh, Color color, Vec3 at, Vec3 scale) {
    SceneObject& o = d.engine().CreateObject(name);
    o.SetPosition(at);
    o.SetLocalScale(scale);
    auto& r = o.Add<MeshRenderer3D>();
    r.mesh = std::move(mesh);
    r.material = std::make_shared<Material3D>(Material3D{color});
    return r;
  }
  Rgba8 PixelAt(const Texture& frame, Vec3 world) const {
    Vec3 s = camera->WorldToScreen(world);
    return frame.GetPixel32(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  TestDriver d;
  Camera3D* camera = nullptr;
  DirectionalLight3D* light = nullptr;
};

TEST_F(SceneRenderTest, ANearerBoxHidesAFartherOneAndTheFloorReachesBehindTheCamera) {
  // A floor much larger than the view: part of it lies behind the camera.
  Add("Floor", Mesh3D::Plane(), Color::Bytes(200, 200, 200), {0, 0, 0}, {200, 1, 200});
  Add("Near", Mesh3D::Cube(), Color::Bytes(0, 0, 255), {0, 0.5f, -1}, {1, 1, 1});
  Add("Far", Mesh3D::Cube(), Color::Bytes(255, 0, 0), {0, 0.5f, 2}, {3, 3, 1});  // after Near in tree order
  Texture frame = d.Capture();
  Rgba8 front = PixelAt(frame, {0, 0.9f, -1.5f});  // the far box lies behind it
  EXPECT_GT(front.b, 60);
  EXPECT_EQ(front.r, 0) << "the nearer box covers the farther one drawn after it";
  EXPECT_GT(PixelAt(frame, {1.2f, 1.5f, 1.5f}).r, 60) << "the far box shows beside the near one";
  const Color floor = light->Shade(Color::Bytes(200, 200, 200), {0, 1, 0});
  EXPECT_EQ(frame.GetPixel32(540, 2), ToRgba8(floor)) << "the floor fills the bottom edge, clipped at the near plane";
  EXPECT_EQ(frame.GetPixel32(540, 1915), (Rgba8{0, 0, 0, 255})) << "the sky shows the background";
}

TEST_F(SceneRenderTest, TrianglesAreFlatShadedFromTheSideTheCameraSees) {
  // One quad facing the camera, with the same triangles in either winding.
  auto front = std::make_shared<Mesh3D>(Mesh3D{{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {0, 1, 2, 0, 2, 3}});
  auto back = std::make_shared<Mesh3D>(Mesh3D{front->vertices, {2, 1, 0, 3, 2, 0}});
  camera->object().SetPosition({0, 0, -5});
  camera->LookAt({0, 0, 0});
  light->yaw = 20;
  light->pitch = 30;
  const Color material = Color::Bytes(250, 160, 60);
  const Rgba8 expected = ToRgba8(light->Shade(material, {0, 0, -1}));
  for (auto mesh : {front, back}) {
    auto& r = Add("Quad", mesh, material, {0, 0, 0}, {1, 1, 1});
    Texture frame = d.Capture();
    EXPECT_EQ(PixelAt(frame, {0.3f, 0.2f, 0}), expected);
    EXPECT_EQ(PixelAt(frame, {-0.7f, -0.6f, 0}), expected) << "one colour over the whole face";
    d.engine().Destroy(r.object());
    d.Step();
  }
}

TEST_F(SceneRenderTest, ThePictureIsDrawnAgainOnlyWhenTheSceneChanges) {
  auto& cube = Add("Cube", Mesh3D::Cube(), Color::White(), {0, 0.5f, 0}, {1, 1, 1});
  SceneRenderer3D renderer;
  renderer.Render(*camera);
  renderer.Render(*camera);
  EXPECT_EQ(renderer.drawCount(), 1);
  cube.object().SetPosition({0.5f, 0.5f, 0});
  const Texture& moved = renderer.Render(*camera);
  EXPECT_EQ(renderer.drawCount(), 2);
  EXPECT_NE(PixelAt(moved, {0.9f, 0.5f, -0.5f}), (Rgba8{0, 0, 0, 255})) << "the picture shows the move";
  cube.object().SetActive(false);
  renderer.Render(*camera);
  EXPECT_EQ(renderer.drawCount(), 3);
  camera->backgroundColor = Color::White();
  renderer.Render(*camera);
  EXPECT_EQ(renderer.drawCount(), 4);
}

}  // namespace
}  // namespace engine
