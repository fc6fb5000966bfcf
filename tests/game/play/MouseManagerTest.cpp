// The clipper controller: both zones, the turn, the jump that cuts nothing,
// the idle cases and the release, at 1080 x 1920 and 720 x 1280.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Canvas.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/testing/TestDriver.h"
#include "game/play/MouseManager.h"
#include "game/play/ProgressManager.h"
#include "game/state/GameStatics.h"
#include "game/ui/ScheduleManager.h"
#include "game/ui/ShopPanelManager.h"
#include "tests/game/play/TwoScreens.h"

namespace game {
namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// Counts the contacts of the clipper (tag "Mouse").
struct CutCounter : engine::Component {
  int cuts = 0;
  void OnContact(Component& other) override {
    if (other.object().tag() == "Mouse") ++cuts;
  }
};

// The clipper's part of the game scene as its header describes it: a camera
// canvas, the "Mouse" container over it with two skins, the indicator and
// its dot, and the controller.
struct ClipperScene {
  engine::TestDriver driver;
  SceneObject* container = nullptr;
  SceneObject* clipper = nullptr;
  SceneObject* other = nullptr;
  SceneObject* dot = nullptr;
  SceneObject* canvas = nullptr;
  MouseManager* manager = nullptr;

  explicit ClipperScene(Vec2 screen) : driver(engine::EngineConfig{.screenSize = screen}) {
    ResetGameStatics();
    ProgressManager::isOver = false;
    engine::Engine& e = driver.engine();
    engine::Engine::BuildScope build(e);
    canvas = &e.CreateObject("Canvas");
    auto& c = canvas->Add<engine::Canvas>();
    container = &e.CreateObject("Mouse", canvas);
    container->SetAnchors({0, 0}, {1, 1});
    container->SetAnchoredSize({0, 0});
    for (int k = 0; k < 2; ++k) {
      SceneObject& skin = e.CreateObject("Mouse" + std::to_string(k), container);
      skin.SetAnchors({0, 0}, {0, 0});
      skin.SetPivot({0.5f, 0.9f});
      skin.SetAnchoredSize({150, 280});
      skin.SetAnchoredPosition(MouseManager::kTouchPadStart * screen);
      skin.SetTag("Mouse");
      auto& collider = skin.Add<engine::CircleCollider2D>();
      collider.radius = 50;
      collider.mover = true;
      skin.SetActive(k == 0);
    }
    clipper = &container->Child(0);
    other = &container->Child(1);
    SceneObject& pad = e.CreateObject("Touchpad", canvas);
    dot = &e.CreateObject("TouchpadDot", &pad);
    SceneObject& controller = e.CreateObject("MouseManager", canvas);
    manager = &controller.Add<MouseManager>();
    manager->canvas = &c;
    manager->mouseRect = clipper;
    manager->rectMouseDot = dot;
  }

  Vec2 W() { return driver.engine().screenSize(); }
  // Where the clipper's pivot is on the screen.
  Vec2 ClipperOnScreen() { return driver.engine().mainCamera().WorldToScreen(clipper->position()).xy(); }
  // A hair dot at a screen point, counting the clipper's contacts.
  CutCounter& DotAt(Vec2 screen) {
    engine::Engine& e = driver.engine();
    engine::Engine::BuildScope build(e);
    SceneObject& d = e.CreateObject("Dot", canvas);
    Vec3 world = e.mainCamera().ScreenToWorld({screen.x, screen.y, 0});
    d.SetPosition({world.x, world.y, 0});
    d.Add<engine::CircleCollider2D>().radius = 17.5f;
    return d.Add<CutCounter>();
  }
};

// The turn as written: a world point minus a canvas-local point, computed here
// from the screen size alone (camera 10 world units high, canvas 1080 wide).
float ExpectedTurn(Vec2 screen, Vec2 p) {
  const float layoutPerPixel = 1080 / screen.x;
  const float worldPerPixel = 10 / screen.y;
  const Vec2 fromCentre = p - screen * 0.5f;
  const Vec2 d = fromCentre * worldPerPixel - fromCentre * layoutPerPixel;
  return std::atan2(d.y, d.x - 10) * 57.29578f - 90;
}

float Wrap(float degrees) { return std::remainder(degrees, 360.0f); }

class ClipperAtScreen : public ::testing::TestWithParam<Vec2> {};

INSTANTIATE_TEST_SUITE_P(Screens, ClipperAtScreen, testing::TwoScreens(), testing::ScreenName);

TEST_P(ClipperAtScreen, TheDirectZonePutsTheClipperUnderTheFingerAndTurnsIt) {
  const Vec2 screen = GetParam();
  // Fractions of the screen: 80 % high in three columns, and just above the zone line.
  const Vec2 cases[] = {{0.5f, 0.8f}, {0.1f, 0.8f}, {0.9f, 0.8f}, {0.3f, 0.31f}, {0.5f, 0.5f}};
  for (Vec2 f : cases) {
    ClipperScene s(screen);
    s.clipper->SetActive(false);
    const Vec2 p = f * screen;
    s.driver.Down(p);
    s.driver.Step();
    SCOPED_TRACE("finger at " + std::to_string(p.x) + ", " + std::to_string(p.y));
    EXPECT_TRUE(s.clipper->activeSelf());
    EXPECT_NEAR(s.ClipperOnScreen().x, p.x, 0.05f);
    EXPECT_NEAR(s.ClipperOnScreen().y, p.y, 0.05f);
    EXPECT_NEAR(Wrap(s.clipper->rotation()), Wrap(ExpectedTurn(screen, p)), 0.01f);
    EXPECT_FALSE(s.manager->ifTwoTouchDown);
  }
}

TEST_P(ClipperAtScreen, ATouchPadTouchPlacesAHiddenClipperAndShowsItOnTheNextTick) {
  const Vec2 screen = GetParam();
  ClipperScene s(screen);
  s.clipper->SetActive(false);
  s.clipper->SetAnchoredPosition({5, 5});
  const Vec2 p{0.5f * screen.x, 0.1f * screen.y};
  s.driver.Down(p);
  s.driver.Step();
  EXPECT_TRUE(s.manager->ifTwoTouchDown);
  EXPECT_FALSE(s.clipper->activeSelf());
  // The container covers the screen in layout units (1080 wide on every screen).
  const Vec2 rest = Vec2{0.2f, 0.8f} * s.container->size();
  EXPECT_EQ(s.clipper->anchoredPosition(), rest);
  s.driver.Step();
  EXPECT_TRUE(s.clipper->activeSelf());
  EXPECT_EQ(s.clipper->anchoredPosition(), rest);
  // On the screen: the same part of every screen, 20 % across and 80 % up.
  const Vec2 on = s.ClipperOnScreen();
  EXPECT_NEAR(on.x, 0.2f * screen.x, 0.5f);
  EXPECT_NEAR(on.y, 0.8f * screen.y, 0.5f);
}

TEST_P(ClipperAtScreen, AVisibleClipperStaysWhereItIsOnTheFirstTouchPadTick) {
  const Vec2 screen = GetParam();
  ClipperScene s(screen);
  s.clipper->SetAnchoredPosition({300, 900});
  s.driver.Down({0.5f * screen.x, 0.1f * screen.y});
  s.driver.Step();
  EXPECT_EQ(s.clipper->anchoredPosition(), (Vec2{300, 900}));
}

TEST_P(ClipperAtScreen, TheTouchPadCreepsHalfAUnitATickAndPointsTheDot) {
  const Vec2 screen = GetParam();
  ClipperScene s(screen);
  const Vec2 start{0.4f * screen.x, 0.1f * screen.y};
  s.driver.Down(start);
  s.driver.Step(5);  // a finger held still
  EXPECT_EQ(s.clipper->anchoredPosition(), MouseManager::kTouchPadStart * screen);
  EXPECT_EQ(s.dot->anchoredPosition(), (Vec2{0, 0}));
  for (int i = 1; i <= 10; ++i) {  // 100 pixels to the right over 10 ticks
    s.driver.Move(start + Vec2{10.0f * i, 0});
    s.driver.Step();
  }
  EXPECT_NEAR(s.clipper->anchoredPosition().x, 0.2f * screen.x + 5, 1e-3);
  EXPECT_NEAR(s.clipper->anchoredPosition().y, 0.8f * screen.y, 1e-3);
  EXPECT_NEAR(s.dot->anchoredPosition().x, 25, 1e-4);
  EXPECT_NEAR(s.dot->anchoredPosition().y, 0, 1e-4);
  s.driver.Up(start + Vec2{100, 0});
  s.driver.Step();
  EXPECT_EQ(s.dot->anchoredPosition(), (Vec2{0, 0}));
  EXPECT_FALSE(s.manager->ifTwoTouchDown);
}

TEST_P(ClipperAtScreen, TheTouchPadHoldsTheClipperInsideTheScreen) {
  const Vec2 screen = GetParam();
  ClipperScene s(screen);
  const Vec2 layout = s.container->size();
  struct Push {
    Vec2 corner;  // anchored position to start from
    Vec2 step;    // finger motion per tick, in pixels
  } const pushes[] = {{{1, 1}, {-4, -4}}, {{layout.x - 1, layout.y - 1}, {4, 4}}};
  for (const Push& push : pushes) {
    s.clipper->SetAnchoredPosition(push.corner);
    Vec2 finger{0.5f * screen.x, 0.15f * screen.y};
    s.driver.Down(finger);
    s.driver.Step();
    for (int i = 0; i < 20; ++i) {
      finger = finger + push.step;
      s.driver.Move(finger);
      s.driver.Step();
    }
    const Vec2 at = s.clipper->anchoredPosition();
    EXPECT_GE(at.x, 0);
    EXPECT_GE(at.y, 0);
    EXPECT_LE(at.x, layout.x);
    EXPECT_LE(at.y, layout.y);
    EXPECT_TRUE(at.x == 0 || at.x == layout.x) << at.x;
    s.driver.Up(finger);
    s.driver.Step();
  }
}

TEST(MouseManagerTest, NothingFollowsTheFingerWhileTheHaircutIsOverOrAPanelIsShown) {
  struct Case {
    const char* what;
    bool* flag;
    bool value;
  } const cases[] = {{"haircut over", &ProgressManager::isOver, true},
                     {"shop shown", &ShopPanelManager::isShopShow, true},
                     {"collection shown", &ScheduleManager::isSchedule, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClipperScene s({1080, 1920});
    // A touch-pad touch under way, dot pushed out, then the flag goes up mid-touch.
    s.driver.Down({500, 100});
    s.driver.Step();
    s.driver.Move({600, 100});
    s.driver.Step();
    ASSERT_EQ(s.dot->anchoredPosition(), (Vec2{25, 0}));
    *c.flag = c.value;
    const Vec2 before = s.clipper->anchoredPosition();
    s.driver.Move({700, 1500});
    s.driver.Step();
    EXPECT_EQ(s.clipper->anchoredPosition(), before);
    EXPECT_EQ(s.dot->anchoredPosition(), (Vec2{0, 0}));
    EXPECT_FALSE(s.manager->ifTwoTouchDown);
    s.clipper->SetActive(false);
    s.driver.Move({500, 100});
    s.driver.Step(2);
    EXPECT_FALSE(s.clipper->activeSelf());
  }
}

TEST(MouseManagerTest, SlidingBetweenTheZonesStartsATouchPadTouchOrJumpsUnderTheFinger) {
  ClipperScene s({1080, 1920});
  s.driver.Down({540, 1200});
  s.driver.Step();
  s.driver.Move({540, 400});  // down into the touch pad: a new touch-pad touch starts there
  s.driver.Step();
  EXPECT_TRUE(s.manager->ifTwoTouchDown);
  EXPECT_EQ(s.manager->dotMousePos, (Vec3{540, 400, 0}));
  const Vec2 left = s.ClipperOnScreen();
  EXPECT_NEAR(left.y, 1200, 0.05f);  // the clipper waits where the finger left it
  s.driver.Move({800, 1000});        // back up: under the finger at once
  s.driver.Step();
  EXPECT_FALSE(s.manager->ifTwoTouchDown);
  EXPECT_NEAR(s.ClipperOnScreen().x, 800, 0.05f);
  EXPECT_NEAR(s.ClipperOnScreen().y, 1000, 0.05f);
}

TEST(MouseManagerTest, AJumpUnderTheFingerCutsNothingOnTheWayButAStrokeDoes) {
  ClipperScene s({1080, 1920});
  CutCounter& between = s.DotAt({540, 1400});
  s.driver.Tap({540, 1000});
  s.driver.Down({540, 1800});  // a new touch far above: a jump over the dot
  s.driver.Step(2);
  EXPECT_EQ(between.cuts, 0);
  s.driver.Up({540, 1800});
  s.driver.Step();
  // The same way as one stroke sweeps through it.
  s.driver.Drag({540, 1000}, {540, 1800}, 2);
  EXPECT_EQ(between.cuts, 1);
}

TEST(MouseManagerTest, ReleasingEnablesTheClipperColliderInTheSameTick) {
  ClipperScene s({1080, 1920});
  auto& collider = s.clipper->Require<engine::CircleCollider2D>();
  EXPECT_TRUE(collider.enabled());  // enabled from the start
  s.driver.Down({540, 1200});
  s.driver.Step();
  collider.SetEnabled(false);
  s.driver.Step();
  EXPECT_FALSE(collider.enabled());
  s.driver.Up({540, 1200});
  s.driver.Step();
  EXPECT_TRUE(collider.enabled());
}

TEST(MouseManagerTest, AnotherSkinInUseIsTheOneThatMoves) {
  ClipperScene s({1080, 1920});
  s.clipper->SetActive(false);
  s.manager->mouseRect = s.other;
  s.driver.Down({300, 1500});
  s.driver.Step();
  EXPECT_TRUE(s.other->activeSelf());
  EXPECT_FALSE(s.clipper->activeSelf());
  EXPECT_NEAR(s.driver.engine().mainCamera().WorldToScreen(s.other->position()).x, 300, 0.05f);
}

TEST(MouseManagerTest, InstanceIsTheControllerUntilItIsDestroyed) {
  ClipperScene s({1080, 1920});
  EXPECT_EQ(MouseManager::Instance.Get(), s.manager);
  s.driver.engine().Destroy(s.manager->object());
  s.driver.Step();
  EXPECT_FALSE(MouseManager::Instance);
}

}  // namespace
}  // namespace game
