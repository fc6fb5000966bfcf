// The satisfaction meter: the reading, the judging on release with its trace
// line, the markers' target at two screen sizes, and the end icons' pulse.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Canvas.h"
#include "engine/io/Log.h"
#include "engine/io/Trace.h"
#include "engine/testing/TestDriver.h"
#include "game/levels/LevelManager.h"
#include "game/play/HumanManager.h"
#include "game/play/MouseManager.h"
#include "game/play/ProgressAnimation.h"
#include "game/play/ProgressManager.h"
#include "game/state/GameStatics.h"
#include "tests/game/play/TwoScreens.h"

namespace game {
namespace {

// The meter's full width, in layout units of the bar.
constexpr float kFull = ProgressManager::kFullWidth;

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// Stands in for the customer: a count of true hair left, and the readings
// the meter showed it.
struct FakeCustomer : HumanManager {
  std::int32_t trueLeft = 40;
  std::vector<float> shown;
  void BeforeFirstTick() override {}  // no assembly: the fake has no face or hair
  void ChangeSpriteByProgress(float progress) override { shown.push_back(progress); }
  std::int32_t GetTrueHairLength() override { return trueLeft; }
};

// Stands in for the level manager: takes the results and ends the haircut,
// as the real one does; no customers, no dots.
struct FakeLevel : LevelManager {
  std::function<void(bool)> onResult;
  void BeforeFirstTick() override {}
  void GetResult(bool win) override {
    if (onResult) onResult(win);
    ProgressManager::isOver = true;
  }
};

// The meter as the game lays it out: at (540, 1830) of the reference canvas,
// scale 2, pivot at its centre; child 2 the bar holder at (-151, 0) scaled
// 0.36, whose child 0 is the bar (pivot at its left end, 417 x 140).
struct MeterScene {
  engine::TestDriver driver;
  SceneObject* meter = nullptr;
  SceneObject* bar = nullptr;
  SceneObject* icons[2] = {};
  ProgressManager* manager = nullptr;
  FakeCustomer* customer = nullptr;
  FakeLevel* level = nullptr;
  std::vector<bool> results;

  explicit MeterScene(Vec2 screen = {1080, 1920}) : driver(engine::EngineConfig{.screenSize = screen}) {
    ResetGameStatics();
    engine::Engine& e = driver.engine();
    {
      engine::Engine::BuildScope build(e);
      SceneObject& canvas = e.CreateObject("Canvas");
      canvas.Add<engine::Canvas>();
      meter = &e.CreateObject("Progress", &canvas);
      meter->SetAnchors({0, 0}, {0, 0});
      meter->SetAnchoredSize({720, 150});
      meter->SetAnchoredPosition({540, 1830});
      meter->SetLocalScale({2, 2, 1});
      e.CreateObject("Frame", meter);
      SceneObject& iconRow = e.CreateObject("Icons", meter);
      for (int i = 0; i < 2; ++i) {
        icons[i] = &e.CreateObject(i == 0 ? "Sad" : "Happy", &iconRow);
        icons[i]->Add<ProgressAnimation>().progress = i == 0 ? Progress::Left : Progress::Right;
      }
      SceneObject& holder = e.CreateObject("BarHolder", meter);
      holder.SetAnchoredSize({0, 0});
      holder.SetAnchoredPosition({-151, 0});
      holder.SetLocalScale({0.36f, 0.36f, 1});
      bar = &e.CreateObject("Bar", &holder);
      bar->SetPivot({0, 0.5f});
      bar->SetAnchoredSize({ProgressManager::kStartWidth, ProgressManager::kStartHeight});
      manager = &meter->Add<ProgressManager>();
      manager->bar = bar;
      SceneObject& controls = e.CreateObject("MouseManager", &canvas);
      controls.Add<MouseManager>().mouseRect = &e.CreateObject("Mouse0", &canvas);
      customer = &e.CreateObject("Human(Next)", &canvas).Add<FakeCustomer>();
      level = &e.CreateObject("LevelManager").Add<FakeLevel>();
    }
    MouseManager::Instance->humanManager = customer;
    level->onResult = [this](bool win) { results.push_back(win); };
    ProgressManager::isOver = false;
  }

  float Width() const { return bar->size().x; }
  void SetWidth(float w) { bar->SetAnchoredSize({w, ProgressManager::kStartHeight}); }
};

TEST(ProgressManagerTest, SetProgressMovesTheBarByFractionsOfFullAndShowsTheLimitedReading) {
  struct Case {
    float from, num, width, shown;
  } const cases[] = {
      {417, 0.1f, 500.5f, 500.5f / kFull},
      {417, -0.25f, 208.25f, 208.25f / kFull},
      {800, 0.12f, 900.2f, 1},               // above full: the face shows 1
      {10, -0.072f, -50.12f, 1.0f / kFull},  // below empty: the face shows 1 / 835
  };
  for (const Case& c : cases) {
    MeterScene s;
    s.SetWidth(c.from);
    ProgressManager::SetProgress(c.num);
    EXPECT_NEAR(s.Width(), c.width, 1e-3) << c.from << " + " << c.num;
    EXPECT_EQ(s.bar->size().y, ProgressManager::kStartHeight);
    ASSERT_EQ(s.customer->shown.size(), 1u);
    EXPECT_NEAR(s.customer->shown[0], c.shown, 1e-6);
    s.manager->OnChangeNum(c.num);  // the same operation
    EXPECT_NEAR(s.Width(), c.width + c.num * kFull, 1e-3);
  }
}

TEST(ProgressManagerTest, GetProgressIsTheWidthOverFullLimitedToZeroToOne) {
  MeterScene s;
  const std::pair<float, float> cases[] = {{900, 1}, {kFull, 1}, {417, 417.0f / kFull}, {0, 0}, {-50, 0}};
  for (auto [width, reading] : cases) {
    s.SetWidth(width);
    EXPECT_FLOAT_EQ(ProgressManager::GetProgress(), reading) << width;
  }
}

TEST(ProgressManagerTest, JudgesOnReleaseOnly) {
  enum Outcome { None, Win, Loss };
  struct Case {
    const char* what;
    float width;
    std::int32_t trueLeft;
    bool held;
    bool over;
    Outcome outcome;
  } const cases[] = {
      {"exactly empty", 0, 6, false, false, Loss},
      {"below empty", -30, 40, false, false, Loss},
      {"exactly the win width", 845, 6, false, false, Win},
      {"one short of the win width", 844, 6, false, false, None},
      {"full is not yet a win", kFull, 40, false, false, None},
      {"five true hairs left", 100, 5, false, false, Win},
      {"no true hair left", 1, 0, false, false, Win},
      {"empty beats hair left", 0, 5, false, false, Loss},
      {"finger down below empty", -30, 40, true, false, None},
      {"finger down past the win width", 900, 0, true, false, None},
      {"haircut over, empty", 0, 40, false, true, None},
      {"haircut over, past the win width", 900, 0, false, true, None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MeterScene s;
    s.SetWidth(c.width);
    s.customer->trueLeft = c.trueLeft;
    ProgressManager::isOver = c.over;
    if (c.held) s.driver.Down({540, 1000});
    s.driver.Step();
    std::vector<bool> want;
    if (c.outcome != None) want.push_back(c.outcome == Win);
    EXPECT_EQ(s.results, want);
    EXPECT_EQ(ProgressManager::isOver, c.over || c.outcome != None);
  }
}

TEST(ProgressManagerTest, EachCustomerGetsOneResult) {
  MeterScene s;
  s.SetWidth(0);
  s.driver.Step(5);
  EXPECT_EQ(s.results, std::vector<bool>{false});
  // A handler that cuts more hair into the meter does not bring a second result.
  MeterScene w;
  w.level->onResult = [&](bool win) {
    w.results.push_back(win);
    ProgressManager::SetProgress(0.3f);  // the rest of the true hair, cut at the win
  };
  w.SetWidth(845);
  w.driver.Step(5);
  EXPECT_EQ(w.results, std::vector<bool>{true});
  EXPECT_NEAR(w.Width(), 845 + 0.3f * kFull, 1e-3);
}

TEST(ProgressManagerTest, AStrokeThatDipsBelowEmptyAndComesBackIsNoLoss) {
  MeterScene s;
  s.driver.Down({540, 1000});
  s.driver.Step();
  ProgressManager::SetProgress(-0.6f);  // false hair: below empty while the finger is down
  s.driver.Step();
  EXPECT_LT(s.Width(), 0);
  ProgressManager::SetProgress(0.2f);
  s.driver.Step();
  s.driver.Up({540, 1000});
  s.driver.Step(3);
  EXPECT_GT(s.Width(), 0);
  EXPECT_TRUE(s.results.empty());
  EXPECT_FALSE(ProgressManager::isOver);
}

TEST(ProgressManagerTest, TheResultIsTracedWithTheWidthItWasJudgedAt) {
  const auto path = std::filesystem::temp_directory_path() / ("meter-trace-" + std::to_string(::getpid()) + ".jsonl");
  std::filesystem::remove(path);
  struct Case {
    float width;
    std::int32_t trueLeft;
    const char* line;
  } const cases[] = {{845.3f, 40, R"({"win":true,"width":845.3})"},
                     {120, 3, R"({"win":true,"width":120.0})"},
                     {-12.5f, 3, R"({"win":false,"width":-12.5})"}};
  for (const Case& c : cases) {
    MeterScene s;
    ASSERT_TRUE(engine::trace::Open(path.string(), [&] { return s.driver.engine().frameCount(); }));
    s.SetWidth(c.width);
    s.customer->trueLeft = c.trueLeft;
    s.driver.Step(2);
    engine::trace::Close();
  }
  std::ifstream in(path);
  std::string line;
  for (const Case& c : cases) {
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, std::string(R"({"frame":1,"event":"result",)") + (c.line + 1));
  }
  EXPECT_FALSE(std::getline(in, line));
  std::filesystem::remove(path);
}

class MeterAtScreen : public ::testing::TestWithParam<Vec2> {};

INSTANTIATE_TEST_SUITE_P(Screens, MeterAtScreen, testing::TwoScreens(), testing::ScreenName);

TEST_P(MeterAtScreen, MarkersFlyToTheBarsFillEnd) {
  MeterScene s(GetParam());
  // The bar's pivot in the meter: the holder's place.
  EXPECT_NEAR(s.manager->progressVector2.x, -151, 1e-2);
  EXPECT_NEAR(s.manager->progressVector2.y, 0, 1e-2);
  for (float width : {417.0f, 0.0f, kFull, 1000.0f}) {
    s.SetWidth(width);
    const Vec2 target = s.manager->GetProgressRightVector();
    EXPECT_NEAR(target.x, -151 + width * 0.36f, 1e-2);
    // A marker made a child of the meter, anchored at the target, sits on the
    // bar's right end.
    SceneObject& marker = s.driver.engine().CreateObject("Marker", s.meter);
    marker.SetAnchoredPosition(target);
    const Vec2 end = s.bar->LocalToWorldPoint({width, 0});
    EXPECT_NEAR(marker.position().x, end.x, 1e-4) << width;
    EXPECT_NEAR(marker.position().y, end.y, 1e-4) << width;
    // On the reference screen a full bar spans 835 x 0.36 x 2 pixels.
    const float perLayout = GetParam().x / 1080;
    const auto& cam = s.driver.engine().mainCamera();
    const float left = cam.WorldToScreen(s.bar->position()).x;
    EXPECT_NEAR(cam.WorldToScreen(Vec3(end, 0)).x - left, width * 0.72f * perLayout, 0.01f);
  }
}

TEST(ProgressAnimationTest, HalfCyclesShortenTowardsTheIconsOwnEnd) {
  struct Case {
    float width;
    Progress end;
    float halfCycle;  // seconds
  } const cases[] = {
      {417.5f, Progress::Left, 10}, {417.5f, Progress::Right, 10},      {0, Progress::Left, 1 / 2.6f},
      {0, Progress::Right, 10},     {kFull, Progress::Right, 1 / 2.6f}, {kFull * 0.3f, Progress::Left, 1 / 1.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + (c.end == Progress::Left ? " left" : " right"));
    MeterScene s;
    ProgressManager::isOver = true;
    s.SetWidth(c.width);
    SceneObject& icon = *s.icons[c.end == Progress::Left ? 0 : 1];
    auto& pulse = icon.Require<ProgressAnimation>();
    int frames = 0;
    while (pulse.minimum == 0.5f && frames < 2000) {
      s.driver.Step();
      ++frames;
    }
    EXPECT_NEAR(frames / 60.0f, c.halfCycle, 1.0f / 60) << frames;
    // Shrunk to the minimum, now growing back.
    EXPECT_EQ(pulse.maximum, 0.5f);
    EXPECT_EQ(pulse.t, 0);
    s.driver.Step(frames / 2);
    EXPECT_NEAR(icon.localScale().x, 0.75f, 0.05f);
    EXPECT_EQ(icon.localScale().x, icon.localScale().y);
  }
}

TEST(ProgressManagerTest, AMeterWithoutItsBarSaysSoAndChangesNothing) {
  engine::TestDriver driver;
  ResetGameStatics();
  engine::log::Capture log;
  SceneObject& meter = driver.engine().CreateObject("Progress");
  meter.Add<ProgressManager>();
  ProgressManager::SetProgress(0.5f);
  ProgressManager::isOver = false;
  driver.Step();
  EXPECT_EQ(ProgressManager::GetProgress(), 0);
  EXPECT_TRUE(log.Contains("was handed no bar"));
}

}  // namespace
}  // namespace game
