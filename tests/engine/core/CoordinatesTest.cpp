// Layout rectangles, canvases and the camera conversions at two screen sizes.
#include <gtest/gtest.h>

#include "engine/core/Canvas.h"
#include "engine/core/Engine.h"

using namespace engine;

namespace {

// Checks layout arithmetic and point conversions on objects built in a fresh Engine for each test.
// The layout tests set anchors, pivots, sizes or parents and compare the derived local and world
// values with sums done by hand. The parameterised camera test repeats one set of conversions for
// several screen sizes, where a canvas scales its layout units to the screen. The overlay test
// does the same with no camera, where world and screen coordinates coincide.
TEST(LayoutTest, AnchorsPivotAndSize) {
  Engine engine;
  SceneObject& parent = engine.CreateObject("parent");
  parent.SetAnchoredSize({200, 100});  // pivot centre: rect from (-100,-50)
  SceneObject& child = engine.CreateObject("child", &parent);
  child.SetAnchors({0, 0}, {1, 0});  // stretched along the bottom edge
  child.SetPivot({0.5f, 0});
  child.SetAnchoredSize({-20, 30});
  child.SetAnchoredPosition({0, 5});
  // Anchored size is added to the anchor span: 200 - 20 = 180 wide. Both anchors have y = 0, so
  // the span there is 0 and the height is just 30.
  EXPECT_EQ(child.size(), (Vec2{180, 30}));
  // The anchors put the pivot at the middle of the bottom edge, (0, -50); the anchored y of 5
  // lifts it to -45.
  EXPECT_EQ(child.localPosition(), (Vec3{0, -45, 0}));
  child.SetLocalPosition({10, 0, 0});
  // The same sum backwards: local y 0 lies 50 above the bottom edge.
  EXPECT_EQ(child.anchoredPosition(), (Vec2{10, 50}));
}

TEST(LayoutTest, ReparentingKeepsWorldPlacementIncludingRotationAndScale) {
  Engine engine;
  SceneObject& a = engine.CreateObject("a");
  a.SetAnchoredPosition({100, 0});
  a.SetLocalRotation(90);
  a.SetLocalScale({2, 2, 1});
  SceneObject& o = engine.CreateObject("o");
  o.SetAnchoredPosition({100, 50});
  // Keeping the world placement means the local scale must become 0.5 and the local rotation must
  // undo the quarter turn.
  o.SetParent(&a, true);
  EXPECT_NEAR(o.position().x, 100, 1e-4);
  EXPECT_NEAR(o.position().y, 50, 1e-4);
  EXPECT_NEAR(o.rotation(), 0, 1e-4);
  EXPECT_NEAR(o.worldScale().x, 1, 1e-5);
  EXPECT_NEAR(o.localPosition().x, 25, 1e-4);  // 50 up = local +x after a quarter turn, halved
  EXPECT_NEAR(o.localPosition().y, 0, 1e-4);
}

TEST(LayoutTest, ZeroScaleMakesLocalConversionFail) {
  Engine engine;
  SceneObject& o = engine.CreateObject("o");
  o.SetLocalScale({0, 0, 1});
  // Starts non-zero so that the check below can tell a reset output from an untouched one.
  Vec2 local{7, 7};
  EXPECT_FALSE(o.WorldToLocalPoint({1, 1}, local));
  EXPECT_EQ(local, Vec2{});
}

struct ScreenCase {
  Vec2 screen;
  float layoutHeight;
};

class CameraCanvas : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(CameraCanvas, ConversionsAgreeAtThisScreenSize) {
  const ScreenCase p = GetParam();
  Engine engine(EngineConfig{.screenSize = p.screen});
  SceneObject& root = engine.CreateObject("Canvas");
  Canvas& canvas = root.Add<Canvas>();
  EXPECT_NEAR(canvas.ScaleFactor(), p.screen.x / 1080, 1e-6);
  // The width is fixed at 1080 units, so the height follows the aspect: 1280 / (720 / 1080) =
  // 1920.
  EXPECT_NEAR(root.size().y, p.layoutHeight, 1e-3);

  const Camera& cam = engine.mainCamera();
  // The screen centre is the world origin; the top edge is 5 world units up.
  EXPECT_NEAR(cam.ScreenToWorld({p.screen.x / 2, p.screen.y / 2, 0}).x, 0, 1e-5);
  EXPECT_NEAR(cam.ScreenToWorld({p.screen.x / 2, p.screen.y, 0}).y, 5, 1e-5);
  Vec3 w{1.25f, -2.5f, 0};
  Vec3 back = cam.ScreenToWorld(cam.WorldToScreen(w));
  EXPECT_NEAR(back.x, w.x, 1e-5);
  EXPECT_NEAR(back.y, w.y, 1e-5);

  // A button anchored to the canvas's top-left corner, 100 x 50 units.
  SceneObject& button = engine.CreateObject("button", &root);
  button.SetAnchors({0, 1}, {0, 1});
  button.SetPivot({0, 1});
  button.SetAnchoredSize({100, 50});
  float s = canvas.ScaleFactor();
  // The middle of the button. Screen y grows upwards, so 25 units below the top edge is a
  // subtraction.
  Vec2 inside{50 * s, p.screen.y - 25 * s};
  Vec2 outside{150 * s, p.screen.y - 25 * s};
  EXPECT_TRUE(ContainsScreenPoint(button, inside, canvas.camera()));
  EXPECT_FALSE(ContainsScreenPoint(button, outside, canvas.camera()));
  Vec2 local;
  ASSERT_TRUE(ScreenToLocalPoint(button, inside, canvas.camera(), local));
  EXPECT_NEAR(local.x, 50, 1e-2);
  // The pivot is the top-left corner, so points inside have negative local y.
  EXPECT_NEAR(local.y, -25, 1e-2);
  // The canvas's own local space is layout units around its centre.
  ASSERT_TRUE(ScreenToLocalPoint(root, {p.screen.x, p.screen.y / 2}, canvas.camera(), local));
  EXPECT_NEAR(local.x, 540, 1e-2);
  EXPECT_FALSE(ScreenToLocalPoint(root, {-5, 10}, canvas.camera(), local)) << "off screen";
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraCanvas,
                         ::testing::Values(ScreenCase{{1080, 1920}, 1920}, ScreenCase{{720, 1280}, 1920},
                                           ScreenCase{{1080, 2400}, 2400}));

TEST(OverlayCanvasTest, WorldIsScreenPixels) {
  Engine engine(EngineConfig{.screenSize = {720, 1280}});
  SceneObject& root = engine.CreateObject("Canvas");
  Canvas& canvas = root.Add<Canvas>();
  canvas.mode = Canvas::Mode::Overlay;
  // Run after the mode change, before world positions are read.
  canvas.Layout();
  SceneObject& dot = engine.CreateObject("dot", &root);
  dot.SetPosition({13, 26, 0});
  EXPECT_NEAR(dot.position().x, 13, 1e-4);
  Vec2 local;
  ASSERT_TRUE(ScreenToLocalPoint(dot, {13, 26}, nullptr, local));
  EXPECT_NEAR(local.x, 0, 1e-3);
  EXPECT_EQ(CameraOf(dot), nullptr);
}

}  // namespace
