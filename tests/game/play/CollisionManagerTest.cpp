// Hair dots and cutting, on the real game scene: what one cut does, markers
// at most one per 0.02 s, the first marker, cutting after the haircut is
// over, the win's sweep of the remaining true hair, the blink, and a stroke
// through the ordinary pointer path.
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/vibration/Vibration.h"
#include "engine/ui/Button.h"
#include "game/levels/LevelManager.h"
#include "game/play/CollisionManager.h"
#include "game/play/ProgressManager.h"
#include "game/state/GameManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/ShockSettingBtn.h"
#include "game/ui/UIButtonMng.h"
#include "tests/game/play/GameSceneFixture.h"

namespace game {
namespace {

// The meter's full width, in layout units of the bar.
constexpr float kFull = ProgressManager::kFullWidth;

using engine::SceneObject;
using engine::Vec2;
using testing::GameScene;

// Stands in for the device's vibrator and counts the calls, so a test can tell that a cut asked
// for vibration exactly once, or not at all.
struct CountingVibrator : engine::vibration::Vibrator {
  int count = 0;
  void Vibrate() override { ++count; }
};

class CollisionManagerTest : public testing::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    ShockSettingBtn::shock = true;
  }

  // The markers flying to the meter.
  static std::vector<SceneObject*> Markers() {
    // Markers are found by name among the meter's children. A doomed one is left out even if it is
    // still listed, so the count means markers in flight.
    std::vector<SceneObject*> out;
    for (const auto& child : ProgressManager::Instance->object().children())
      if (child->name() == "Marker" && !child->doomed()) out.push_back(child);
    return out;
  }
  // Either of two sources may carry the cut's sound, so one of them playing is enough.
  static bool Sounding() {
    return AudioManager::Instance->audioSourceTwo->IsPlaying() || AudioManager::Instance->audioSourceThree->IsPlaying();
  }
  static bool HudShown() { return UIButtonMng::Instance->object().GetFirstInChildren<engine::Button>()->interactable; }

  // Declared before `scoped`, so it is built first and destroyed last: the scoped registration
  // never refers to a dead counter.
  CountingVibrator vibrator;
  engine::vibration::ScopedVibrator scoped{vibrator};
};

TEST_F(CollisionManagerTest, ACutBurstsVibratesSoundsMovesTheMeterAndFliesItsMarker) {
  for (Hair kind : {Hair::True, Hair::False}) {
    SCOPED_TRACE(kind == Hair::True ? "true hair" : "false hair");
    ResetGameStatics();
    LevelManager::levelNum = 2;
    ShockSettingBtn::shock = true;
    GameScene s;
    s.Seconds(0.6f);  // past the vibration throttle's half second
    HumanManager& h = s.Customer();
    CollisionManager& dot = *s.Dots(kind).front();
    SceneObject& object = dot.object();
    const engine::Ref<SceneObject> alive(object);
    const float width = s.Width();
    const std::int32_t trueLeft = h.GetTrueHairLength();
    const int vibrations = vibrator.count;
    ASSERT_TRUE(HudShown());

    dot.OnContact(s.Clipper());
    EXPECT_TRUE(object.Require<engine::ParticleSystem>().IsPlaying());
    EXPECT_EQ(vibrator.count, vibrations + 1);
    EXPECT_TRUE(Sounding());
    EXPECT_FALSE(object.Require<engine::Image>().enabled()) << "the dot vanishes at once";
    EXPECT_FALSE(object.Require<engine::CircleCollider2D>().enabled());
    const float score = kind == Hair::True ? h.trueScore : h.falseScore;
    EXPECT_NEAR(s.Width(), width + score * kFull, 1e-3);
    EXPECT_EQ(s.Width() > width, kind == Hair::True) << "true hair widens the meter, false hair narrows it";
    auto markers = Markers();
    ASSERT_EQ(markers.size(), 1u);
    SceneObject& marker = *markers[0];
    const Vec2 start = marker.anchoredPosition();
    EXPECT_EQ(marker.Require<engine::Image>().sprite, kind == Hair::True ? h.imageTrue : h.imageFalse);
    EXPECT_EQ(marker.anchoredSize(), (Vec2{30, 30}));
    EXPECT_NEAR(marker.position().x, object.position().x, 1e-4);
    EXPECT_NEAR(marker.position().y, object.position().y, 1e-4);
    EXPECT_FALSE(h.ifFirstHut);

    s.driver().Step();
    EXPECT_FALSE(HudShown()) << "the first marker hides the HUD";
    s.Seconds(0.4f);
    EXPECT_TRUE(alive) << "a cut dot stays 0.5 s";
    EXPECT_EQ(h.GetTrueHairLength(), trueLeft);
    s.Seconds(0.15f);
    EXPECT_FALSE(alive);
    EXPECT_EQ(h.GetTrueHairLength(), kind == Hair::True ? trueLeft - 1 : trueLeft);
    // The marker nears the meter's fill end as its second ends (OutQuad: 99 %
    // of the way at 0.9 s), then goes.
    s.Seconds(0.35f);
    ASSERT_EQ(Markers().size(), 1u);
    const Vec2 end = ProgressManager::Instance->GetProgressRightVector();
    EXPECT_LT(engine::Distance(Markers()[0]->anchoredPosition(), end), 0.02f * engine::Distance(start, end));
    s.Seconds(0.1f);
    EXPECT_TRUE(Markers().empty());
  }
}

TEST_F(CollisionManagerTest, OnlyTheClipperCuts) {
  GameScene s;
  SceneObject& other = s.engine().CreateObject("Finger", s.parts().canvas);
  auto& collider = other.Add<engine::CircleCollider2D>();
  s.driver().Step();
  CollisionManager& dot = *s.Dots(Hair::True).front();
  const float width = s.Width();
  dot.OnContact(collider);
  s.driver().Step();
  EXPECT_FALSE(dot.cut());
  EXPECT_TRUE(dot.object().Require<engine::Image>().enabled());
  EXPECT_EQ(s.Width(), width);
  EXPECT_TRUE(Markers().empty());
  EXPECT_EQ(vibrator.count, 0);
}

TEST_F(CollisionManagerTest, CutsWithinAFiftiethOfASecondScoreButFlyOneMarker) {
  GameScene s;
  HumanManager& h = s.Customer();
  s.Seconds(0.1f);
  auto dots = s.Dots(Hair::True);
  const float width = s.Width();
  dots[0]->OnContact(s.Clipper());
  dots[1]->OnContact(s.Clipper());
  EXPECT_NEAR(s.Width(), width + 2 * h.trueScore * kFull, 1e-3);
  EXPECT_EQ(Markers().size(), 1u);
  s.driver().Step();  // 1/60 s: still within 0.02 s of the marker
  dots[2]->OnContact(s.Clipper());
  EXPECT_EQ(Markers().size(), 1u);
  // Later markers fly, and do not hide the HUD again.
  s.driver().Step();
  UIButtonMng::Instance->ShowAllBtn();
  dots[3]->OnContact(s.Clipper());
  EXPECT_EQ(Markers().size(), 2u);
  s.driver().Step();
  EXPECT_TRUE(HudShown());
  EXPECT_NEAR(s.Width(), width + 4 * h.trueScore * kFull, 1e-3);
}

TEST_F(CollisionManagerTest, TheTutorialsFirstCutTakesTheHintAway) {
  LevelManager::levelNum = 0;
  GameScene s;
  HumanManager& h = s.Customer();
  s.driver().Step();
  ASSERT_NE(h.object().GetFirstInChildren<engine::Animation>(), nullptr) << "the hint plays";
  s.Dots(Hair::True).front()->OnContact(s.Clipper());
  s.driver().Step();
  EXPECT_EQ(h.object().GetFirstInChildren<engine::Animation>(true), nullptr);
  EXPECT_EQ(h.object().FindChild("TutorialHint"), nullptr);
}

TEST_F(CollisionManagerTest, AfterTheHaircutIsOverCutsStillHappenButTheMeterStays) {
  GameScene s;
  s.Seconds(0.6f);
  ProgressManager::isOver = true;
  const float width = s.Width();
  CollisionManager& dot = *s.Dots(Hair::False).front();
  dot.OnContact(s.Clipper());
  EXPECT_TRUE(dot.cut());
  EXPECT_TRUE(dot.object().Require<engine::ParticleSystem>().IsPlaying());
  EXPECT_EQ(vibrator.count, 1);
  EXPECT_TRUE(Sounding());
  EXPECT_EQ(s.Width(), width);
  const std::size_t uncut = s.Dots(Hair::True).size();
  s.Customer().DestoryAll();
  EXPECT_EQ(s.Dots(Hair::True).size(), uncut) << "the win's sweep does nothing once the haircut is over";
}

TEST_F(CollisionManagerTest, TheWinsSweepCutsEveryUncutTrueDotInOneFrameQuietly) {
  GameScene s;
  HumanManager& h = s.Customer();
  s.Seconds(0.6f);
  for (int i = 0; i < 3; ++i) s.Dots(Hair::True)[0]->OnContact(s.Clipper());
  s.Seconds(0.1f);
  const auto uncut = s.Dots(Hair::True);
  const auto falseDots = s.Dots(Hair::False).size();
  const std::int32_t before = h.GetTrueHairLength();
  const float width = s.Width();
  const int vibrations = vibrator.count;
  const std::size_t markers = Markers().size();
  h.DestoryAll();
  EXPECT_NEAR(s.Width(), width + static_cast<float>(uncut.size()) * h.trueScore * kFull, 0.05f);
  EXPECT_TRUE(s.Dots(Hair::True).empty());
  EXPECT_EQ(s.Dots(Hair::False).size(), falseDots);
  EXPECT_EQ(h.OnDestroyByOther.Count(), 0u);
  EXPECT_EQ(Markers().size(), markers + 1);
  EXPECT_EQ(vibrator.count, vibrations);
  for (CollisionManager* d : uncut) ASSERT_FALSE(d->object().Require<engine::ParticleSystem>().IsPlaying());
  EXPECT_EQ(h.GetTrueHairLength(), before) << "cut dots count until they go";
  s.Seconds(0.55f);
  EXPECT_EQ(h.GetTrueHairLength(), 0);
}

TEST_F(CollisionManagerTest, TrueHairBlinksWhileTheFingerIsUp) {
  GameScene s;
  HumanManager& h = s.Customer();
  // Copied now because the blink later exchanges `oldColor` and `targetColor`.
  const engine::Color trueColor = h.oldColor;
  auto colours = [&](Hair kind) {
    std::vector<engine::Color> out;
    for (CollisionManager* d : s.Dots(kind)) out.push_back(d->object().Require<engine::Image>().color);
    return out;
  };
  s.Seconds(0.5f);
  for (const engine::Color& c : colours(Hair::True)) ASSERT_EQ(c, h.newColor);
  EXPECT_NE(h.newColor, trueColor);
  // Halfway from the hair's colour to white.
  EXPECT_NEAR(h.newColor.r, trueColor.r + (1 - trueColor.r) * 0.5f, 0.03f);
  // Hair to keep does not blink, which is how the player tells the two kinds apart.
  for (CollisionManager* d : s.Dots(Hair::False)) ASSERT_EQ(d->object().Require<engine::Image>().color, d->oldColor);
  // A finger down (on the touch pad, far from the hair) shows every dot's own colour.
  s.driver().Down({540, 150});
  s.driver().Step(2);
  for (const engine::Color& c : colours(Hair::True)) ASSERT_EQ(c, trueColor);
  s.driver().Up({540, 150});
  // About 69 frames have run since the scene began, past the turn at 60, so the two ends of the
  // blink have traded places.
  s.Seconds(0.6f);
  // One second each way: white at the turn, then back towards the hair's colour.
  EXPECT_EQ(h.oldColor, engine::Color::White());
  EXPECT_EQ(h.targetColor, trueColor);
  for (const engine::Color& c : colours(Hair::True)) ASSERT_EQ(c, h.newColor);
}

// A stroke fed like a player's finger cuts what the clipper's circle sweeps
// over and nothing else.
TEST_F(CollisionManagerTest, AStrokeCutsTheDotsAlongItsWay) {
  LevelManager::levelNum = 0;  // the first tutorial customer: a bun of true hair on top
  GameScene s;
  const Vec2 from{300, 1510}, to{780, 1510};
  struct Dot {
    CollisionManager* dot;
    float distance;  // from the stroke's line, in pixels
  };
  std::vector<Dot> dots;
  for (Hair kind : {Hair::True, Hair::False})
    for (CollisionManager* d : s.Dots(kind)) {
      // Places are measured before the stroke, while nothing has been cut. The dot pointers are
      // used after it, so the stroke must end within the half second a cut dot stays.
      const Vec2 p = s.Screen(d->object());
      // Distance to a segment: the horizontal part is zero between the ends. A dot at (240, 1535)
      // is 60 left of the start and 25 above the line, so 65 away.
      const float dx = p.x < from.x ? from.x - p.x : p.x > to.x ? p.x - to.x : 0;
      dots.push_back({d, std::hypot(dx, p.y - from.y)});
    }
  s.driver().Drag(from, to, 24);
  s.driver().Step();
  int cut = 0;
  // Dots between 55 and 70 get no verdict. The 480 pixels are covered in 24 moves of 20, so
  // whether a dot near the limit is touched depends on where the circle lands.
  for (const Dot& d : dots) {
    // The clipper's circle (45) and the dot's (17.5) touch within 62.5 pixels.
    if (d.distance < 55) {
      EXPECT_TRUE(d.dot->cut()) << d.distance;
    } else if (d.distance > 70) {
      EXPECT_FALSE(d.dot->cut()) << d.distance;
    }
    cut += d.dot->cut();
  }
  // Guards against an empty proof: with no dots near the line, the loop above would pass without
  // checking a cut.
  EXPECT_GT(cut, 100);
  EXPECT_TRUE(s.Dots(Hair::False).size() == 368u) << "the hair to keep lies out of reach";
}

}  // namespace
}  // namespace game
