// The line drawing screen driven through its real scene: clicks cast from the
// main camera onto the floor, the block and the wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/MeshRenderer3D.h"
#include "engine/testing/TestDriver.h"
#include "game/testscreens/DrawMeshLine.h"
#include "game/testscreens/LineTestBuilder.h"

using namespace engine;
using game::DrawMeshLine;
using game::LineTestLayout;

namespace {

// The scene belongs to the engine inside d; draw and camera only point into it, so they are good
// while scene 0 stays loaded. The tests act through clicks, keys or DrawLine3D and judge the
// result by the children of "Lines" and the recorded points.
class DrawMeshLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::SetStderr(false);
    d.engine().RegisterScene(0, [](Engine& e) { game::BuildLineTestScene(e); });
    d.engine().LoadSceneNow(0);
    // The lookups come after one frame, because the assertion below needs lines() to be set.
    d.Step();
    draw = d.engine().Find("DrawMeshLine")->Get<DrawMeshLine>();
    camera = Camera3D::Main(d.engine());
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use these
    // pointers unchecked. TearDown still runs and restores logging.
    ASSERT_TRUE(draw && camera && draw->lines());
  }
  void TearDown() override { log::SetStderr(true); }

  // A left click on the screen point where `world` shows.
  void ClickAt(Vec3 world) { d.Tap(camera->WorldToScreen(world).xy()); }
  // Names come in child order, so comparing two lists checks the order of creation as well as the
  // set of pieces.
  std::vector<std::string> PieceNames() const {
    std::vector<std::string> out;
    for (const auto& c : draw->lines()->children()) out.push_back(c->name());
    return out;
  }
  // The pointers refer to live children. Call this again after the back key instead of keeping an
  // old result.
  std::vector<const SceneObject*> Spheres() const {
    std::vector<const SceneObject*> out;
    for (const auto& c : draw->lines()->children())
      if (c->name() == "Sphere") out.push_back(c);
    return out;
  }

  TestDriver d;
  DrawMeshLine* draw = nullptr;
  Camera3D* camera = nullptr;
};

using Names = std::vector<std::string>;

// The tolerance applies to each axis separately, not to the distance between the points.
void ExpectNear(Vec3 a, Vec3 b, float tolerance, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

Names Concat(std::initializer_list<Names> parts) {
  Names out;
  for (const Names& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

const Names kSphere{"Sphere"};
// A segment is four quads named n_1 to n_4 followed by its end sphere. n is the number of points
// less one: the second point gives 1, the third gives 2.
const Names kSegment1{"1_1", "1_2", "1_3", "1_4", "Sphere"};
const Names kSegment2{"2_1", "2_2", "2_3", "2_4", "Sphere"};

constexpr Vec3 kA{-3, 0, -4}, kB{3, 0, -5};
const Vec3 kOnBlock{2.5f, LineTestLayout::kBlockSize.y, 2};  // on the block's top
// kW is half the tube's width, so the cross-section is 1 by 1. kScale is about 1.414, the diagonal
// of that square.
constexpr float kW = 0.5f, kScale = 2.828427f * 0.5f;

TEST_F(DrawMeshLineTest, ClicksOnLayer8BuildAnOutlineThatARightClickCloses) {
  ClickAt(kA);
  EXPECT_EQ(PieceNames(), kSphere) << "the first point gets a sphere and no quads";
  ASSERT_EQ(draw->points().size(), 1u);
  ExpectNear(draw->points()[0], kA, 0.02f, "the hit point on the floor");
  // Compared with the recorded point rather than kA, so the error of going to the screen and back,
  // allowed for above, does not count here.
  ExpectNear(Spheres()[0]->position(), draw->points()[0] + Vec3{0, kW, 0}, 1e-5f, "first sphere, raised by W");
  EXPECT_EQ(Spheres()[0]->localScale(), (Vec3{kScale, kScale, kScale}));

  ClickAt(kB);
  EXPECT_EQ(PieceNames(), Concat({kSphere, kSegment1}));
  ExpectNear(Spheres()[1]->position(), draw->points()[1] + Vec3{0, kW, 0}, 1e-5f, "sphere at the second point");

  ClickAt(kOnBlock);
  ASSERT_EQ(draw->points().size(), 3u);
  EXPECT_NEAR(draw->points()[2].y, LineTestLayout::kBlockSize.y, 1e-4f) << "the block's top is layer 8 too";
  EXPECT_EQ(PieceNames(), Concat({kSphere, kSegment1, kSegment2}));

  // Unlike ClickAt, a right click needs an explicit step before its effect can be checked.
  d.RightClick();
  d.Step();
  // The closing segment is numbered like the one before it (three points: n = 2).
  EXPECT_EQ(PieceNames(), Concat({kSphere, kSegment1, kSegment2, kSegment2}));
  EXPECT_TRUE(draw->points().empty());
  ExpectNear(Spheres().back()->position(), Spheres().front()->position(), 1e-5f, "second sphere on the first point");
  // The last five children are 2_1, 2_2, 2_3, 2_4 and the sphere, so the fourth from the end is
  // 2_2, the top face. With 16 children that is index 12.
  const SceneObject* closingTop = draw->lines()->children()[draw->lines()->childCount() - 4];
  const auto& top = closingTop->Require<MeshRenderer3D>().mesh->vertices;
  // Vertex 0 lies at the segment's start, here the third point, raised by the tube's full height
  // of 2 * kW.
  EXPECT_NEAR(top[0].y, LineTestLayout::kBlockSize.y + 2 * kW, 1e-4f) << "the closing tube starts on the block";

  // The pieces stay; the next click starts a new outline with a sphere.
  ClickAt({-2, 0, 5});
  EXPECT_EQ(PieceNames(), Concat({kSphere, kSegment1, kSegment2, kSegment2, kSphere}));
  EXPECT_EQ(draw->points().size(), 1u);
}

TEST_F(DrawMeshLineTest, ARightClickWithFewerThanThreePointsChangesNothing) {
  const Vec3 clicks[] = {kA, kB};
  for (int count = 0; count <= 2; ++count) {
    // Points pile up over the rounds: none, then kA, then kA and kB. That is why count also serves
    // as the expected size below.
    if (count > 0) ClickAt(clicks[count - 1]);
    const Names before = PieceNames();
    d.RightClick();
    d.Step();
    EXPECT_EQ(PieceNames(), before) << count << " points";
    EXPECT_EQ(draw->points().size(), static_cast<std::size_t>(count));
  }
}

TEST_F(DrawMeshLineTest, AHitOnAnotherLayerChangesNothingAndEndsTheFrame) {
  ClickAt(kA);
  ClickAt(kB);
  ClickAt({0, 0, 3});
  // With three points a right click would close the outline and the back key would clear it, so an
  // unchanged list shows that the hit on the wall kept both from being handled. All three inputs
  // must fall in one frame, hence Down instead of ClickAt.
  const Names before = PieceNames();
  // The wall's face, with a right click and the back key in the same frame.
  d.Down(camera->WorldToScreen(LineTestLayout::kWallCenter - Vec3{0, 0, LineTestLayout::kWallSize.z / 2}).xy());
  d.RightClick();
  d.Back();
  d.Step();
  EXPECT_EQ(PieceNames(), before);
  EXPECT_EQ(draw->points().size(), 3u);
  // A right click of its own still closes the outline.
  d.RightClick();
  d.Step();
  // Five more pieces: the four quads and the sphere of the closing segment.
  EXPECT_EQ(PieceNames().size(), before.size() + 5);
}

TEST_F(DrawMeshLineTest, AClickOnNothingAddsNoPointButTheRightClickStillCounts) {
  ClickAt(kA);
  ClickAt(kB);
  ClickAt({0, 0, 3});
  const Names before = PieceNames();
  d.Down({540, 1900});  // above the wall: the background
  // Sent in the same frame as the press, as in the wall test; here the ray hits nothing and the
  // frame goes on to the right click.
  d.RightClick();
  d.Step();
  EXPECT_EQ(PieceNames().size(), before.size() + 5) << "the closing segment";
  EXPECT_TRUE(draw->points().empty());
}

TEST_F(DrawMeshLineTest, TheBackKeyRemovesEveryPieceAndTheNextClickStartsAfresh) {
  ClickAt(kA);
  ClickAt(kB);
  d.Back();
  d.Step();
  EXPECT_TRUE(PieceNames().empty());
  EXPECT_TRUE(draw->points().empty());
  ASSERT_NE(d.engine().Find("Lines"), nullptr) << "\"Lines\" itself stays";
  ClickAt(kB);
  // A lone sphere proves that the points were cleared too; a leftover point would have produced a
  // segment.
  EXPECT_EQ(PieceNames(), kSphere);
}

TEST_F(DrawMeshLineTest, TheSegmentGeometryOfTheExample) {
  draw->DrawLine3D({0, 0, 0}, {2, 0, 0});
  d.Step();
  // Called directly, DrawLine3D adds no start sphere, which leaves four quads and the end sphere.
  ASSERT_EQ(draw->lines()->childCount(), 5u);
  // No points in the list: n = -1.
  const Vec3 p0{0, 0, 0.5f}, p1{0, 0, -0.5f}, p2{2, 0, -0.5f}, p3{2, 0, 0.5f};
  const Vec3 up{0, 1, 0};
  // The line runs along x, so its width of 1 spreads over z from 0.5 to -0.5. The p corners form
  // the bottom at y = 0 and the q corners the top at y = 1; the other two quads are the sides, and
  // the ends have no quads.
  const Vec3 q0 = p0 + up, q1 = p1 + up, q2 = p2 + up, q3 = p3 + up;
  struct Piece {
    const char* name;
    Vec3 v[4];
  } const pieces[] = {
      {"-1_1", {p0, p1, p2, p3}}, {"-1_2", {q0, q1, q2, q3}}, {"-1_3", {q1, p1, p2, q2}}, {"-1_4", {p0, q0, q3, p3}}};
  for (int i = 0; i < 4; ++i) {
    const SceneObject& o = draw->lines()->Child(i);
    EXPECT_EQ(o.name(), pieces[i].name);
    const auto& r = o.Require<MeshRenderer3D>();
    ASSERT_EQ(r.mesh->vertices.size(), 4u);
    for (int k = 0; k < 4; ++k)
      ExpectNear(r.mesh->vertices[k], pieces[i].v[k], 1e-6f,
                 std::string(pieces[i].name) + " vertex " + std::to_string(k));
    // Each quad is two triangles sharing the diagonal from vertex 0 to vertex 2.
    EXPECT_EQ(r.mesh->triangles, (std::vector<int>{2, 1, 0, 0, 3, 2}));
    EXPECT_EQ(r.material, draw->material);
  }
  const SceneObject& sphere = draw->lines()->Child(4);
  EXPECT_EQ(sphere.name(), "Sphere");
  ExpectNear(sphere.position(), {2, 0.5f, 0}, 1e-6f, "end sphere");
  EXPECT_EQ(sphere.localScale(), (Vec3{kScale, kScale, kScale}));
  EXPECT_EQ(sphere.Require<MeshRenderer3D>().material, draw->material);
}

TEST_F(DrawMeshLineTest, TwoPointsWithTheSameXAndZGetOnlyTheEndSphere) {
  // Capturing starts before the clicks, since the message is logged while the second one is
  // handled.
  log::Capture logged;
  ClickAt(kA);
  ClickAt(kA);  // the same pixel: the same point
  // Without a horizontal direction no quads are made, yet the point is recorded and its sphere
  // placed.
  EXPECT_EQ(PieceNames(), Concat({kSphere, kSphere}));
  EXPECT_EQ(draw->points().size(), 2u);
  EXPECT_TRUE(logged.Contains("same x and z"));
  // A point above another (the block's top over the floor is not possible
  // with one ray, so the segment is drawn directly): the same.
  draw->DrawLine3D({1, 0, 1}, {1, 1.5f, 1});
  d.Step();
  EXPECT_EQ(PieceNames(), Concat({kSphere, kSphere, kSphere}));
  // The sphere sits kW above the end point: 1.5 + 0.5 = 2.
  ExpectNear(Spheres().back()->position(), {1, 2, 1}, 1e-6f, "end sphere");
}

TEST_F(DrawMeshLineTest, TheTubesShowAsSolidOnTheFloor) {
  // Taken before any click, so the same pixel can be compared with and without the tube.
  const Texture empty = d.Capture();
  ClickAt(kA);
  ClickAt(kB);
  const Texture drawn = d.Capture();
  // The middle of the segment's top face shows the tube's colour, lit; the
  // floor there showed before.
  Vec2 mid = camera->WorldToScreen((kA + kB) * 0.5f + Vec3{0, 2 * kW, 0}).xy();
  // The pixel shows the world point (0, 1, -4.5): halfway between kA and kB, raised to the tube's
  // top.
  Color before = empty.GetPixel(static_cast<int>(mid.x), static_cast<int>(mid.y));
  Color after = drawn.GetPixel(static_cast<int>(mid.x), static_cast<int>(mid.y));
  EXPECT_GT(after.r, 0.8f);
  EXPECT_LT(after.b, 0.3f) << "orange";
  EXPECT_GT(before.b, 0.6f) << "grey floor";
}

}  // namespace
