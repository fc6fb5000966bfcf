// The game manager: love levels and percents, the HUD's coin and love
// display, the vibration throttle, the back key and the banner.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/platform/host/HostActivity.h"
#include "engine/platform/vibration/Vibration.h"
#include "engine/testing/TestDriver.h"
#include "game/state/Data.h"
#include "game/state/GameManager.h"
#include "game/state/GameStatics.h"
#include "game/ui/ShockSettingBtn.h"

namespace game {
namespace {

struct RecordingHost : engine::HostActivity {
  std::vector<std::string> calls;
  void Call(std::string_view method, std::string_view arg) override {
    calls.push_back(std::string(method) + "(" + std::string(arg) + ")");
  }
  void Call(std::string_view method) override { calls.emplace_back(method); }
};

struct CountingVibrator : engine::vibration::Vibrator {
  int count = 0;
  void Vibrate() override { ++count; }
};

class GameManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameStatics();
    engine::log::SetStderr(false);
    engine::SetCurrentHostActivity(host);
  }
  void TearDown() override {
    engine::SetCurrentHostActivity(nullptr);
    engine::log::SetStderr(true);
  }

  // A game manager with a coin label and a love gauge, created and started.
  GameManager& Create() {
    {
      engine::Engine::BuildScope scope(engine);
      engine::SceneObject& root = engine.CreateObject("GameManager");
      gm = &root.Add<GameManager>();
      gm->coinText = &engine.CreateObject("Coin", &root).Add<engine::Text>();
      gm->loveImage = &engine.CreateObject("Love", &root).Add<engine::Image>();
    }
    engine.Step(1.0f / 60);
    return *gm;
  }
  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(s * 60 + 0.5f); i < n; ++i) engine.Step(1.0f / 60);
  }

  std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
  engine::TestDriver driver;
  engine::Engine& engine = driver.engine();
  GameManager* gm = nullptr;
};

TEST_F(GameManagerTest, TheThresholdsAreTheStoredTableWithTheSingleValueAtIndexThirteen) {
  const auto& p = GameManager::loveProgress;
  ASSERT_EQ(p.size(), 36u);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[12], 2000);
  EXPECT_EQ(p[13], 22502500);
  EXPECT_EQ(p[14], 3000);
  EXPECT_EQ(p[35], 17000);
}

TEST_F(GameManagerTest, LoveLevelAndPercentFollowTheFirstThresholdAboveTheCount) {
  GameManager& m = Create();
  struct Case {
    std::int32_t stars;
    std::int32_t level;
    float percent;
  } const cases[] = {
      {0, 0, 0},
      {25, 0, 0.5f},
      {49, 0, 49.0f / 50},
      {50, 1, 0},
      {99, 1, 49.0f / 50},
      {1999, 11, 249.0f / 250},
      {2000, 12, 0},
      {2001, 12, 1.0f / (22502500 - 2000)},
      {2500, 12, 500.0f / (22502500 - 2000)},
      {22502499, 12, 22500499.0f / 22500500},
      // Past the last threshold: no level; the gauge shows full.
      {22502500, -1, 1},
      // A count below every threshold (never saved so) has no level and an empty gauge.
      {-5, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stars);
    Data::loveStar = c.stars;
    EXPECT_EQ(m.GetLoveNum(), c.level);
    EXPECT_FLOAT_EQ(m.GetLovePercent(), c.percent);
    m.ReFreshLove();
    EXPECT_FLOAT_EQ(gm->loveImage->fillAmount, c.percent);
  }
}

TEST_F(GameManagerTest, StartShowsTheCoinCountInPlainDigitsAndTheLoveGauge) {
  Data::coin = 1234;
  Data::loveStar = 75;
  GameManager& m = Create();
  EXPECT_EQ(m.coinText->text, "1234");
  EXPECT_FLOAT_EQ(m.loveImage->fillAmount, 0.5f);
  Data::coin = 0;
  m.RefreshCoin();
  EXPECT_EQ(m.coinText->text, "0");
  Data::coin = 1000000;
  m.RefreshCoin();
  EXPECT_EQ(m.coinText->text, "1000000");
}

TEST_F(GameManagerTest, CreationFillsTheSetListsInOrderAndAsksForTheBanner) {
  auto sprite = [] { return engine::Sprite::Create(std::make_shared<engine::Texture>(4, 4)); };
  {
    engine::Engine::BuildScope scope(engine);
    gm = &engine.CreateObject("GameManager").Add<GameManager>();
    for (SpriteList* set : {&gm->eyebrowsOne, &gm->eyebrowsTwo, &gm->eyebrowsThree, &gm->eyebrowsFour,
                            &gm->eyebrowsFive, &gm->eyebrowsSix, &gm->eyelidsOne, &gm->eyelidsTwo, &gm->mouthOne,
                            &gm->mouthTwo, &gm->mouthThree, &gm->mouthFour})
      set->push_back(sprite());
    EXPECT_TRUE(host->calls.empty());
  }
  EXPECT_EQ(host->calls, std::vector<std::string>{"showBanner"});
  EXPECT_EQ(GameManager::Instance.Get(), gm);
  ASSERT_EQ(gm->eyebrows.size(), 6u);
  ASSERT_EQ(gm->eyelids.size(), 2u);
  ASSERT_EQ(gm->mouths.size(), 4u);
  EXPECT_EQ(gm->eyebrows[0], gm->eyebrowsOne);
  EXPECT_EQ(gm->eyebrows[5], gm->eyebrowsSix);
  EXPECT_EQ(gm->eyelids[1], gm->eyelidsTwo);
  EXPECT_EQ(gm->mouths[2], gm->mouthThree);
}

TEST_F(GameManagerTest, EveryBackKeyPressAsksForAnExitInterstitial) {
  Create();
  host->calls.clear();
  for (int i = 0; i < 3; ++i) {
    driver.Back();
    driver.Step();
  }
  EXPECT_EQ(host->calls, std::vector<std::string>(3, "showIntAd(exit_game)"));
}

TEST_F(GameManagerTest, WithNoHostTheBackKeyLeavesAfterAskingForTheExitInterstitial) {
  Create();
  std::vector<std::string> order;
  engine::SetLeaveWithoutHost([&] { order.push_back("leave"); });
  const int sink = engine::log::AddSink([&](engine::log::Level, std::string_view line) {
    if (line == "AndroidControl call succ") order.push_back("exit_game completed");
  });
  // A host shows the advertisement and closes the app itself: the game does not leave.
  driver.Back();
  driver.Step();
  EXPECT_TRUE(order.empty());
  engine::SetCurrentHostActivity(nullptr);
  driver.Step();
  EXPECT_TRUE(order.empty()) << "only the back key leaves";
  driver.Back();
  driver.Step();
  engine::log::RemoveSink(sink);
  engine::SetLeaveWithoutHost(nullptr);
  EXPECT_EQ(order, (std::vector<std::string>{"exit_game completed", "leave"}));
}

TEST_F(GameManagerTest, VibrationIsThrottledToOnceAHalfSecondAndOnlyWhileSwitchedOn) {
  CountingVibrator vibrator;
  engine::vibration::ScopedVibrator scoped(vibrator);
  Create();
  struct Step {
    float wait;  // seconds of frames before the cut
    bool shock;
    int vibrations;  // counted after the cut
  } const steps[] = {
      {0.6f, true, 1},   // more than half a second since the start
      {0.3f, true, 1},   // too soon
      {0.3f, true, 2},   // 0.6 s since the last vibration
      {0.6f, false, 2},  // switched off: nothing, and the timer keeps running
      {0.0f, true, 3},   // switched on again: more than half a second has passed
      {0.4f, true, 3},   // too soon again
  };
  for (const Step& s : steps) {
    Seconds(s.wait);
    ShockSettingBtn::shock = s.shock;
    GameManager::Handeld();
    EXPECT_EQ(vibrator.count, s.vibrations) << "after waiting " << s.wait;
  }
}

}  // namespace
}  // namespace game
