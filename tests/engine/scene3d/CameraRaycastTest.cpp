// The perspective camera's projection and rays, and ray casts against layered
// box and plane colliders.
#include <gtest/gtest.h>

#include "engine/scene3d/BoxCollider3D.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/Physics3D.h"
#include "engine/scene3d/PlaneCollider3D.h"

namespace engine {
namespace {

// Creates an object with the given tag and position and returns the camera on it. The main tag is
// the default, so a test must name another tag to get a camera that Camera3D::Main passes over.
Camera3D& AddCamera(Engine& e, Vec3 at, const char* tag = Camera3D::kMainCameraTag) {
  SceneObject& o = e.CreateObject("Camera");
  o.SetTag(tag);
  o.SetPosition(at);
  return o.Add<Camera3D>();
}

TEST(Camera3D, ProjectsWithItsFieldOfViewAndTurnsDownWithPitch) {
  Engine e;  // 1080 x 1920
  Camera3D& c = AddCamera(e, {0, 0, 0});
  // The angle spans the screen's height: 1920 / 2 / tan(45°) = 960. So (1, 0, 1) lands at x = 540
  // + 960 * 1 / 1 = 1500, and (0, -2, 4) at y = 960 - 960 * 2 / 4 = 480, with screen y growing
  // upwards.
  c.fieldOfView = 90;  // focal length: 960 pixels
  struct Case {
    float yaw, pitch;
    Vec3 world;
    Vec3 screen;
  } const cases[] = {
      {0, 0, {0, 0, 5}, {540, 960, 5}},          {0, 0, {1, 0, 1}, {1500, 960, 1}},
      {0, 0, {0, -2, 4}, {540, 480, 4}},         {90, 0, {3, 0, 0}, {540, 960, 3}},  // yaw turns +z towards +x
      {0, 90, {0, -3, 0}, {540, 960, 3}},                                            // pitch 90 looks straight down
      {0, 45, {0, -1, 1}, {540, 960, 1.41421f}},
  };
  for (const Case& k : cases) {
    c.yaw = k.yaw;
    c.pitch = k.pitch;
    Vec3 s = c.WorldToScreen(k.world);
    EXPECT_NEAR(s.x, k.screen.x, 1e-3f) << k.yaw << " " << k.pitch;
    EXPECT_NEAR(s.y, k.screen.y, 1e-3f) << k.yaw << " " << k.pitch;
    // Screen z is the depth along the view direction, not the distance to the point: (1, 0, 1) has
    // depth 1 although it lies about 1.414 away.
    EXPECT_NEAR(s.z, k.screen.z, 1e-4f) << k.yaw << " " << k.pitch;
  }
}

TEST(Camera3D, ARayThroughAScreenPointMeetsWhatShowsThereAndLookAtCentresTheTarget) {
  Engine e(EngineConfig{.screenSize = {720, 1280}});
  Camera3D& c = AddCamera(e, {1, 12, -9});
  c.fieldOfView = 55;
  c.LookAt({0.5f, 0, 2});
  Vec3 centre = c.WorldToScreen({0.5f, 0, 2});
  EXPECT_NEAR(centre.x, 360, 1e-2f);
  EXPECT_NEAR(centre.y, 640, 1e-2f);
  for (Vec2 screen : {Vec2{0, 0}, Vec2{720, 1280}, Vec2{100, 900}, Vec2{360, 640}}) {
    Ray r = c.ScreenPointToRay(screen);
    EXPECT_NEAR(Length(r.direction), 1, 1e-5f);
    // Round trip: a point on the ray must project back to the pixel the ray came from, corners of
    // the screen included.
    Vec3 back = c.WorldToScreen(r.At(7.5f));
    EXPECT_NEAR(back.x, screen.x, 1e-2f);
    EXPECT_NEAR(back.y, screen.y, 1e-2f);
    // The direction has length 1, so the point is 7.5 units away. Its depth is that distance times
    // the cosine between ray and view direction, hence less than 7.5 off the centre.
    EXPECT_NEAR(back.z, 7.5f * Dot(r.direction, c.CameraToWorld().ApplyVector({0, 0, 1})), 1e-3f);
  }
}

TEST(Camera3D, TheMainCameraIsTheFirstEnabledOneTaggedMainCamera) {
  Engine e;
  // Each of these three cameras fails for one reason alone: its tag, its disabled component, its
  // inactive object. Main must therefore return null until a fourth one meets all the conditions.
  AddCamera(e, {}, "Untagged");
  Camera3D& off = AddCamera(e, {});
  off.SetEnabled(false);
  Camera3D& hidden = AddCamera(e, {});
  hidden.object().SetActive(false);
  EXPECT_EQ(Camera3D::Main(e), nullptr);
  Camera3D& main = AddCamera(e, {});
  EXPECT_EQ(Camera3D::Main(e), &main);
}

TEST(Physics3D, ARayCastReportsTheNearestHitWithItsPointAndLayer) {
  Engine e;
  SceneObject& floor = e.CreateObject("Floor");
  floor.SetLayer(8);
  // Covers -5 to 5 in x and z, so the ray down at x = 6 misses it.
  floor.Add<PlaneCollider3D>().size = {10, 10};
  SceneObject& box = e.CreateObject("Box");  // 2 x 2 x 2 about (0, 1, 0), by its scale
  box.SetLayer(3);
  box.SetPosition({0, 1, 0});
  box.SetLocalScale({2, 2, 2});
  box.Add<BoxCollider3D>();
  SceneObject& turned = e.CreateObject("Turned");  // a 4 x 1 x 1 bar turned upright about z
  turned.SetLayer(5);
  turned.SetPosition({4, 2, 0});
  // The bar's long side now runs along y, from 0 to 4 about its centre at 2, which puts its top at
  // y = 4.
  turned.SetLocalRotation(90);
  turned.Add<BoxCollider3D>().size = {4, 1, 1};
  SceneObject& off = e.CreateObject("Off");  // above everything, disabled
  off.SetPosition({0, 5, 0});
  // Were it counted, the ray down from (0, 10, 0) would stop here before reaching the box's top at
  // y = 2.
  off.Add<BoxCollider3D>().SetEnabled(false);
  SceneObject& hidden = e.CreateObject("Hidden");  // above everything, inactive
  hidden.SetPosition({0, 6, 0});
  hidden.Add<BoxCollider3D>();
  hidden.SetActive(false);

  const Vec3 down{0, -1, 0};
  struct Case {
    const char* what;
    Ray ray;
    // In world units from the origin. From y = 10 the box's top is 8 away, so the "too short" case
    // with 7.5 finds nothing.
    float maxDistance;
    const char* hit;  // nullptr: none
    Vec3 point;
    int layer;
  } const cases[] = {
      {"onto the box's top", {{0, 10, 0}, down}, 100, "Box", {0, 2, 0}, 3},
      {"beside the box, onto the floor", {{-3, 10, 2}, down}, 100, "Floor", {-3, 0, 2}, 8},
      {"onto the box's side", {{-9, 1, 0.5f}, {1, 0, 0}}, 100, "Box", {-1, 1, 0.5f}, 3},
      {"from inside the box", {{0, 1, 0}, {0, 0, 1}}, 100, "Box", {0, 1, 1}, 3},
      {"the floor from below", {{-3, -4, 2}, {0, 1, 0}}, 100, "Floor", {-3, 0, 2}, 8},
      {"the turned bar's top", {{4, 10, 0.2f}, down}, 100, "Turned", {4, 4, 0.2f}, 5},
      {"past the floor's edge", {{6, 10, 0}, down}, 100, nullptr, {}, 0},
      {"pointing away", {{0, 10, 0}, {0, 1, 0}}, 100, nullptr, {}, 0},
      {"too short", {{0, 10, 0}, down}, 7.5f, nullptr, {}, 0},
      {"parallel to the floor", {{-3, 0.5f, 2}, {0, 0, 1}}, 100, nullptr, {}, 0},
      {"a slanted direction of any length", {{-2, 4, 2}, {0, -8, 0}}, 100, "Floor", {-2, 0, 2}, 8},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    bool found = Raycast(e, c.ray, hit, c.maxDistance);
    // Stops the test on a mismatch, because the checks below dereference the collider.
    ASSERT_EQ(found, c.hit != nullptr) << c.what;
    if (!found) continue;
    EXPECT_EQ(hit.collider->object().name(), c.hit) << c.what;
    EXPECT_EQ(hit.layer, c.layer) << c.what;
    EXPECT_NEAR(hit.point.x, c.point.x, 1e-4f) << c.what;
    EXPECT_NEAR(hit.point.y, c.point.y, 1e-4f) << c.what;
    EXPECT_NEAR(hit.point.z, c.point.z, 1e-4f) << c.what;
    // The distance does not scale with the direction's length: the ray from y = 4 with direction
    // (0, -8, 0) reports 4, not 0.5.
    EXPECT_NEAR(hit.distance, Length(hit.point - c.ray.origin), 1e-4f) << c.what;
    // Holds for back faces too: the floor hit from below has a normal pointing down, and a ray
    // leaving the box from inside gets one pointing inwards.
    EXPECT_LT(Dot(hit.normal, c.ray.direction), 0) << c.what << ": the normal faces the ray";
  }
}

}  // namespace
}  // namespace engine
