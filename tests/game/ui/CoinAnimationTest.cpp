// The collectible coin: its pulse, collection under a held pointer, the save
// before its flight ends, the gold panel's peek, and its registration.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/io/Trace.h"
#include "game/state/SaveFile.h"
#include "tests/game/levels/LevelScene.h"

namespace game {
namespace {

using engine::Ref;
using engine::SceneObject;
using engine::Vec2;
using testing::LevelScene;

constexpr Vec2 kAt{100, 900};  // screen pixels = layout units at 1080 x 1920

// A level scene with play under way and one coin at kAt (no coins of its own).
struct CoinScene : LevelScene {
  SceneObject* coin = nullptr;
  CoinScene() : LevelScene(1, 0, 7, false) {
    StepUntilPlay();
    coin = engine.Instantiate(LevelManager::kCoinTemplate, coins);
    coin->SetAnchoredPosition(kAt);
  }
  CoinAnimation& Anim() { return coin->Require<CoinAnimation>(); }
};

TEST(CoinAnimationTest, PulsesBetweenFullAndHalfSizeEverySecond) {
  CoinScene s;
  const std::pair<int, float> samples[] = {{30, 0.75f}, {60, 0.5f}, {90, 0.75f}, {120, 1}, {150, 0.75f}};
  int done = 0;
  for (auto [frame, scale] : samples) {
    s.driver.Step(frame - done);
    done = frame;
    // Each half restarts at t = 0 on the frame after it ends, a frame later each time.
    EXPECT_NEAR(s.coin->localScale().x, scale, 0.03f) << "frame " << frame;
    EXPECT_EQ(s.coin->localScale().y, s.coin->localScale().x);
  }
  EXPECT_FALSE(s.Anim().collected());
}

TEST(CoinAnimationTest, OnlyAPointerHeldOverTheCoinCollectsIt) {
  enum Gesture { HoverWithoutHolding, PressElsewhere, PressOnIt, DragOntoIt };
  struct Case {
    const char* what;
    Gesture gesture;
    bool collects;
  } const cases[] = {{"passing over, finger up", HoverWithoutHolding, false},
                     {"pressing elsewhere", PressElsewhere, false},
                     {"pressing on it", PressOnIt, true},
                     {"dragging onto it from the side", DragOntoIt, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CoinScene s;
    s.driver.Step();
    switch (c.gesture) {
      case HoverWithoutHolding:
        s.driver.Move({0, kAt.y});
        for (float x = 0; x <= 200; x += 20) s.driver.Move({x, kAt.y});
        break;
      case PressElsewhere:
        s.driver.Down({300, 900});
        break;
      case PressOnIt:
        s.driver.Down(kAt);
        break;
      case DragOntoIt:
        s.driver.Down({5, kAt.y});
        for (float x = 5; x <= kAt.x; x += 19) s.driver.Move({x, kAt.y});
        break;
    }
    s.driver.Step(12);
    EXPECT_EQ(s.Anim().collected(), c.collects);
    EXPECT_EQ(Data::coin, c.collects ? 31 : 30);
  }
}

TEST(CoinAnimationTest, ACollectedCoinIsSavedAtOnceAndFliesToTheGoldPanel) {
  CoinScene s;
  const auto tracePath = s.data.path / "trace.jsonl";
  ASSERT_TRUE(engine::trace::Open(tracePath.string(), [&] { return s.engine.frameCount(); }));
  Ref<SceneObject> coin(s.coin);
  const Vec2 panelRest = s.gold->anchoredPosition();
  s.driver.Down(kAt);
  s.driver.Step();
  ASSERT_TRUE(s.Anim().collected());
  EXPECT_EQ(Data::coin, 31);
  EXPECT_EQ(s.coinText->text, "31");
  // Already on disk, before the flight.
  const SaveInspection saved = InspectSave(SaveFilePath());
  ASSERT_EQ(saved.status, FileStatus::Ok);
  EXPECT_EQ(saved.data.coin, 31);
  // The collected picture at a tenth of its native size.
  const auto& image = s.coin->Require<engine::Image>();
  EXPECT_EQ(image.sprite->name, "coin_collected");
  EXPECT_EQ(s.coin->localScale().x, 0.1f);
  EXPECT_EQ(s.coin->anchoredSize(), Vec2(640, 640));
  // The HUD is shown: the panel stays; the coin flies to its resting place and goes.
  s.driver.Step(15);
  ASSERT_TRUE(coin);
  EXPECT_GT(coin->anchoredPosition().x, kAt.x + 100);
  s.driver.Step(16);
  EXPECT_FALSE(coin);
  EXPECT_EQ(s.gold->anchoredPosition(), panelRest);
  EXPECT_EQ(Data::coin, 31);  // once only, though the finger stayed down
  engine::trace::Close();
  std::ifstream in(tracePath);
  std::vector<nlohmann::ordered_json> coins;
  for (std::string line; std::getline(in, line);)
    if (auto j = nlohmann::ordered_json::parse(line); j["event"] == "coin") coins.push_back(j);
  ASSERT_EQ(coins.size(), 1u);
  EXPECT_EQ(coins[0].dump(),
            R"({"frame":)" + std::to_string(coins[0]["frame"].get<int>()) + R"(,"event":"coin","coin":31})");
}

TEST(CoinAnimationTest, WhileTheHudIsHiddenTheGoldPanelPeeksInAndSlidesAway) {
  CoinScene s;
  const Vec2 rest = s.gold->anchoredPosition();
  UIButtonMng::Instance->HideAllBtn();
  s.driver.Step(40);
  const float hidden = s.gold->anchoredPosition().x;
  EXPECT_NEAR(hidden, rest.x + 0.8f * 1080, 0.5f);
  s.driver.Down(kAt);
  s.driver.Step(30);
  EXPECT_LT(engine::Distance(s.gold->anchoredPosition(), rest), 1);  // in view with the new count
  s.driver.Step(31);
  EXPECT_NEAR(s.gold->anchoredPosition().x, rest.x + 500, 0.5f);
  EXPECT_EQ(s.gold->anchoredPosition().y, rest.y);
}

TEST(CoinAnimationTest, TheNewestCoinIsTheOneTheResultRemoves) {
  CoinScene s;
  s.driver.Step();
  SceneObject* second = s.engine.Instantiate(LevelManager::kCoinTemplate, s.coins);
  second->SetAnchoredPosition({980, 900});
  s.driver.Step();
  EXPECT_EQ(s.level->coninAnimation.get(), second->Get<CoinAnimation>());
  Ref<SceneObject> older(s.coin), newer(second);
  s.level->GetResult(false);
  s.driver.Step();
  EXPECT_FALSE(newer);
  EXPECT_TRUE(older);
}

}  // namespace
}  // namespace game
