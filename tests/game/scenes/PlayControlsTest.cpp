// The clipper skins and the meter as the play screen builds them, with the
// controller and the meter wired to them the way the game scene does, at
// 1080 x 1920 and 720 x 1280.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Canvas.h"
#include "engine/io/Assets.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/testing/TestDriver.h"
#include "game/play/HairLayouts.h"
#include "game/play/MouseBehavior.h"
#include "game/play/MouseManager.h"
#include "game/play/ProgressManager.h"
#include "game/scenes/GameSceneBuilder.h"
#include "game/state/GameStatics.h"
#include "tests/game/play/TwoScreens.h"

namespace game {
namespace {

// The meter's full width, in layout units of the bar.
constexpr float kFull = ProgressManager::kFullWidth;

using engine::SceneObject;
using engine::Vec2;

// A scene with only the play screen in it, plus the controller and the meter that the tests drive.
// The scene's builder captures `this` and fills `play`, `mouse` and `meter` while the scene loads,
// so the object must stay where it was constructed for as long as that scene may be loaded.
struct PlayControls {
  engine::TestDriver driver;
  PlayScreenParts play;
  MouseManager* mouse = nullptr;
  ProgressManager* meter = nullptr;

  explicit PlayControls(Vec2 screen) : driver(engine::EngineConfig{.screenSize = screen}) {
    // Statics outlive the engine of an earlier test, so they are reset before the scene is built
    // and sets its own.
    ResetGameStatics();
    engine::assets::SetRoot(SNIP_TEST_ASSET_DIR);
    engine::Engine& e = driver.engine();
    RegisterHairLayoutTemplates(e);
    e.RegisterScene(1, [this](engine::Engine& en) {
      LayoutData data = LayoutData::LoadBuilt();
      Composer c(en, data);
      SceneObject& canvas = CreateCanvas(en, engine::Canvas::Mode::Camera);
      play = BuildPlayScreen(c, canvas, {});
      meter = &play.hud.meter->Add<ProgressManager>();
      meter->bar = play.hud.bar;
      mouse = &canvas.Add<MouseManager>();
      mouse->canvas = canvas.Get<engine::Canvas>();
      mouse->mouseRect = play.clipper;
      mouse->rectMouseDot = play.hud.touchpadDot;
    });
    e.LoadSceneNow(1);
    // The builder above adds no level manager to start a round, so the running state is set by
    // hand, after the load.
    ProgressManager::isOver = false;
  }
  Vec2 OnScreen(const SceneObject& o) { return driver.engine().mainCamera().WorldToScreen(o.position()).xy(); }
};

class PlayControlsAtScreen : public ::testing::TestWithParam<Vec2> {};

INSTANTIATE_TEST_SUITE_P(Screens, PlayControlsAtScreen, testing::TwoScreens(), testing::ScreenName);

TEST_P(PlayControlsAtScreen, SixteenSkinsUnderOneContainerWithSkinZeroInUse) {
  const Vec2 screen = GetParam();
  PlayControls s(screen);
  const ClipperParts& c = s.play.clippers;
  ASSERT_NE(c.container, nullptr);
  EXPECT_EQ(c.container->name(), "Mouse");
  EXPECT_EQ(c.container->childCount(), 16u);
  EXPECT_EQ(c.container->size(), s.play.clippers.container->parent()->size()) << "stretched over the canvas";
  ASSERT_EQ(c.skins.size(), 16u);
  for (int k = 0; k < 16; ++k) {
    SceneObject& skin = c.container->Child(k);
    SCOPED_TRACE(skin.name());
    // The skin number, the child index and the index in `skins` are one number, so code may pick a
    // skin through any of them.
    EXPECT_EQ(&skin, c.skins[k]);
    EXPECT_EQ(skin.name(), "Mouse" + std::to_string(k));
    EXPECT_EQ(skin.tag(), "Mouse");
    EXPECT_EQ(skin.activeSelf(), k == 0);
    EXPECT_EQ(skin.anchorMin(), (Vec2{0, 0}));
    EXPECT_NE(skin.Get<MouseBehavior>(), nullptr);
    auto* collider = skin.Get<engine::CircleCollider2D>();
    ASSERT_NE(collider, nullptr);
    // Inactive skins keep an enabled collider too; being in the physics world is a separate
    // matter, checked below for skin 0, the active one.
    EXPECT_TRUE(collider->enabled());
    EXPECT_TRUE(collider->mover);
    EXPECT_EQ(skin.anchoredPosition(), MouseManager::RestingPlace(skin));
  }
  EXPECT_EQ(s.play.clipper, c.skins[0]);
  EXPECT_TRUE(c.skins[0]->Require<engine::CircleCollider2D>().inWorld());
  // The start point is the same part of every screen, clear of the HUD's buttons at the left.
  const Vec2 at = s.OnScreen(*c.skins[0]);
  // For 1080 x 1920 this is (216, 1536), and for 720 x 1280 it is (144, 1024).
  EXPECT_NEAR(at.x, 0.2f * screen.x, 0.5f);
  EXPECT_NEAR(at.y, 0.8f * screen.y, 0.5f);
}

TEST_P(PlayControlsAtScreen, TheClipperFollowsTheFingerAndTheDotSitsInTheIndicator) {
  const Vec2 screen = GetParam();
  PlayControls s(screen);
  SceneObject& dot = *s.play.hud.touchpadDot;
  EXPECT_EQ(dot.parent(), s.play.hud.touchpad);
  EXPECT_EQ(dot.siblingIndex(), 0);
  EXPECT_EQ(dot.anchoredPosition(), (Vec2{0, 0}));
  EXPECT_NEAR(s.OnScreen(dot).x, s.OnScreen(*s.play.hud.touchpad).x, 1e-3);

  // At 1080 wide the finger is at x 378 while the clipper rests at x 216, so the check passes only
  // if the clipper has moved.
  const Vec2 finger{0.35f * screen.x, 0.8f * screen.y};
  s.driver.Down(finger);
  s.driver.Step();
  EXPECT_NEAR(s.OnScreen(*s.play.clipper).x, finger.x, 0.05f);
  EXPECT_NEAR(s.OnScreen(*s.play.clipper).y, finger.y, 0.05f);
  // The step between the two moves gives the controller a frame with the finger at mid-width, so
  // the next step sees 40 pixels of sideways movement and nothing else.
  s.driver.Move({0.5f * screen.x, 0.1f * screen.y});
  s.driver.Step();
  s.driver.Move({0.5f * screen.x + 40, 0.1f * screen.y});
  s.driver.Step();
  // The 40 pixels are 40 layout units at 1080 wide but 60 at 720, and the expected offset is 25
  // units on both.
  EXPECT_NEAR(dot.anchoredPosition().x, 25, 1e-4);
  // Those 25 units are 25 pixels at 1080 wide and about 16.7 at 720.
  EXPECT_NEAR(s.OnScreen(dot).x - s.OnScreen(*s.play.hud.touchpad).x, 25 * screen.x / 1080, 1e-2);
}

TEST_P(PlayControlsAtScreen, TheBarHolderScaleMatchesTheMarkersTarget) {
  PlayControls s(GetParam());
  SceneObject& bar = *s.play.hud.bar;
  EXPECT_EQ(ProgressManager::progressImage.get(), &bar);
  EXPECT_EQ(&s.play.hud.meter->Child(2).Child(0), &bar);
  // An empty bar, a partly filled one and a full one.
  for (float width : {0.0f, 417.0f, kFull}) {
    bar.SetAnchoredSize({width, 140});
    // The marker is a child of the meter while the bar lies inside the holder, so their world
    // positions agree only if GetProgressRightVector allows for the holder's place and scale.
    SceneObject& marker = s.driver.engine().CreateObject("Marker", s.play.hud.meter);
    marker.SetAnchoredPosition(s.meter->GetProgressRightVector());
    const Vec2 end = bar.LocalToWorldPoint({width, 0});
    EXPECT_NEAR(marker.position().x, end.x, 1e-4) << width;
    EXPECT_NEAR(marker.position().y, end.y, 1e-4) << width;
  }
}

}  // namespace
}  // namespace game
