// The level loop: the position restored at start, the label rule, the dots,
// the customer exchange and when play may begin, wins and losses, the win
// panel's hand-off, and the coins the level manager brings.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/io/Trace.h"
#include "game/state/SaveFile.h"
#include "tests/game/levels/LevelScene.h"

namespace game {
namespace {

using engine::Ref;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using testing::LevelScene;

// The "level" lines of a trace file, as (levelNum, leveldotNum, label).
struct LevelLine {
  int level, dot;
  std::string label;
  bool operator==(const LevelLine&) const = default;
};
std::vector<LevelLine> LevelLines(const std::filesystem::path& path) {
  std::vector<LevelLine> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line);
    if (j["event"] == "level") out.push_back({j["levelNum"], j["leveldotNum"], j["label"]});
  }
  return out;
}

// The "save" lines of a trace file, as (levelNum, leveldotNum).
std::vector<std::pair<int, int>> SaveLines(const std::filesystem::path& path) {
  std::vector<std::pair<int, int>> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line);
    if (j["event"] == "save" && j.contains("levelNum")) out.emplace_back(j["levelNum"], j["leveldotNum"]);
  }
  return out;
}

struct TraceFile {
  std::filesystem::path path;
  TraceFile(const std::filesystem::path& dir, engine::Engine& e) : path(dir / "trace.jsonl") {
    EXPECT_TRUE(engine::trace::Open(path.string(), [&e] { return e.frameCount(); }));
  }
  ~TraceFile() { engine::trace::Close(); }
  std::vector<LevelLine> Levels() {
    engine::trace::Close();
    return LevelLines(path);
  }
  std::vector<std::pair<int, int>> Saves() {
    engine::trace::Close();
    return SaveLines(path);
  }
};

TEST(LevelManagerTest, StartRestoresTheStoredPositionAndPlaysAtOnce) {
  struct Case {
    int level, dot;
    const char* label;
    const char* path;
  } const cases[] = {
      {0, 0, "新手教程", "Human(Next)0"},  {0, 3, "新手教程", "Human(Next)3"}, {0, 4, "VIP", "Human(Next)4"},
      {3, 0, "Level    3", "Human(Next)"}, {3, 4, "VIP", "Human(Next)"},       {12, 2, "Level    12", "Human(Next)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.dot));
    LevelScene s(c.level, c.dot);
    TraceFile trace(s.data.path, s.engine);
    const Vec3 place = s.placeholder->position();
    Ref<engine::SceneObject> placeholder(s.placeholder);
    s.driver.Step();
    // The first customer stands in place in the first frame; play may begin on the next tick.
    ASSERT_TRUE(s.Customer());
    EXPECT_EQ(s.Template(), c.path);
    EXPECT_LT(engine::Distance(s.Customer()->position().xy(), place.xy()), 1e-4f);
    EXPECT_EQ(s.Customer()->siblingIndex(), 0);  // behind the placeholder leaving
    EXPECT_FALSE(ProgressManager::isOver);
    EXPECT_EQ(s.Customer()->Child(1).activeSelf(), c.level == 0);  // the tutorial's hint
    EXPECT_EQ(s.label->text, c.label);
    const bool vip = c.dot == 4;
    EXPECT_EQ(s.vip->activeSelf(), vip);
    EXPECT_EQ(s.VipSoundPlaying(), vip);
    // The placeholder slides out to the left and goes after 1 s.
    s.driver.Step(30);
    ASSERT_TRUE(placeholder);
    EXPECT_LT(placeholder->anchoredPosition().x, 0);
    s.driver.Step(40);
    EXPECT_FALSE(placeholder);
    for (std::size_t i = 1; i <= 3; ++i) EXPECT_EQ(s.Lit(i), static_cast<int>(i) <= c.dot) << "dot " << i;
    EXPECT_EQ(s.Lit(4), vip);
    EXPECT_EQ(s.Glow(), vip);
    EXPECT_EQ(trace.Levels(), (std::vector<LevelLine>{{c.level, c.dot, c.label}}));
  }
}

TEST(LevelManagerTest, WinningTheTutorialLeadsToLevelOneWithTheDotsCleared) {
  LevelScene s(0, 0);
  TraceFile trace(s.data.path, s.engine);
  ASSERT_TRUE(s.StepUntilPlay());
  struct After {
    int level, dot;
    const char* label;
    const char* path;
  } const steps[] = {
      {0, 1, "新手教程", "Human(Next)1"}, {0, 2, "新手教程", "Human(Next)2"},  {0, 3, "新手教程", "Human(Next)3"},
      {0, 4, "VIP", "Human(Next)4"},      {1, 0, "Level    1", "Human(Next)"},
  };
  std::vector<LevelLine> want{{0, 0, "新手教程"}};
  for (const After& a : steps) {
    SCOPED_TRACE(a.path);
    s.level->GetResult(true);
    ASSERT_TRUE(s.driver.StepUntil([&] { return LevelManager::leveldotNum == a.dot; }, 120));
    // The position moves on before the next customer arrives; the VIP is
    // announced as it starts to come in.
    EXPECT_TRUE(ProgressManager::isOver);
    EXPECT_EQ(s.label->text, a.label);
    EXPECT_EQ(s.vip->activeSelf(), a.dot == 4);
    EXPECT_EQ(s.VipSoundPlaying(), a.dot == 4);
    ASSERT_TRUE(s.StepUntilPlay());
    EXPECT_EQ(LevelManager::levelNum, a.level);
    EXPECT_EQ(s.Template(), a.path);
    EXPECT_EQ(s.Customer()->Child(1).activeSelf(), a.level == 0);
    s.driver.Step(60);  // the clips end
    for (std::size_t i = 1; i <= 3; ++i) EXPECT_EQ(s.Lit(i), static_cast<int>(i) <= a.dot) << "dot " << i;
    EXPECT_EQ(s.Lit(4), a.dot == 4);
    EXPECT_EQ(s.Glow(), a.dot == 4);
    want.push_back({a.level, a.dot, a.label});
  }
  // The row was played backwards from its end.
  for (std::size_t i = 1; i <= 3; ++i) EXPECT_EQ(s.Clip(i, "dotAnimation").speed, -1);
  EXPECT_EQ(s.Clip(4, "bigdotAnimation").speed, -1);
  EXPECT_EQ(s.Clip(5, "LevelAnimation").speed, -1);
  EXPECT_EQ(trace.Levels(), want);
}

TEST(LevelManagerTest, NoCutFromAResultUntilTheNextCustomerHasArrived) {
  for (bool win : {true, false}) {
    SCOPED_TRACE(win ? "win" : "loss");
    LevelScene s(2, 1);
    ASSERT_TRUE(s.StepUntilPlay());
    const Vec3 place = s.Customer()->position();
    Ref<engine::SceneObject> first(s.Customer());
    s.level->GetResult(win);
    EXPECT_TRUE(ProgressManager::isOver);
    int frames = 0, comes = 0;
    while (ProgressManager::isOver && frames < 600) {
      s.driver.Step();
      ++frames;
      if (!comes && s.Customer() != first.get()) comes = frames;
    }
    // A win: 0.5 s to the panel's hand-off, then the 1 s exchange; a loss:
    // the next frame, 2 s of the message, then the exchange. The flag clears
    // with the arrival, not before.
    EXPECT_NEAR(comes, win ? 31 : 122, 2);
    EXPECT_NEAR(frames, comes + 60, 1);
    EXPECT_LT(engine::Distance(s.Customer()->position().xy(), place.xy()), 1e-3f);
    EXPECT_FALSE(first);
  }
}

TEST(LevelManagerTest, ALossShowsTheMessageThenANewCustomerForTheSamePosition) {
  struct Case {
    int level, dot;
    const char* label;
    const char* path;
  } const cases[] = {{0, 2, "新手教程", "Human(Next)2"}, {3, 4, "VIP", "Human(Next)"}, {0, 4, "VIP", "Human(Next)4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + std::string(" ") + c.label);
    LevelScene s(c.level, c.dot);
    ASSERT_TRUE(s.StepUntilPlay());
    s.driver.Step(120);  // the VIP's announcement and sound are over
    TraceFile trace(s.data.path, s.engine);
    Ref<engine::SceneObject> first(s.Customer());
    s.level->GetResult(false);
    EXPECT_TRUE(s.clipper->activeSelf());
    s.driver.Step();
    // The next frame: the clipper hidden, the message grows from nothing while it fades.
    EXPECT_FALSE(s.clipper->activeSelf());
    EXPECT_TRUE(s.lose->activeSelf());
    s.driver.Step(60);
    const float scale = s.lose->localScale().x, alpha = s.lose->Get<engine::Text>()->color.a;
    EXPECT_GT(scale, 0.3f);
    EXPECT_LT(scale, 1);
    EXPECT_GT(alpha, 0);
    EXPECT_LT(alpha, 0.7f);
    EXPECT_EQ(s.lose->Get<engine::Image>()->color.a, alpha);
    bool announced = false;
    ASSERT_TRUE(s.driver.StepUntil([&] {
      announced = announced || s.vip->activeSelf() || s.VipSoundPlaying();
      return !ProgressManager::isOver;
    }));
    EXPECT_FALSE(s.lose->activeSelf());
    EXPECT_FALSE(first);
    EXPECT_EQ(s.Template(), c.path);
    EXPECT_EQ(LevelManager::levelNum, c.level);
    EXPECT_EQ(LevelManager::leveldotNum, c.dot);
    EXPECT_EQ(s.label->text, c.label);
    EXPECT_FALSE(announced);
    EXPECT_TRUE(trace.Levels().empty());
  }
}

TEST(LevelManagerTest, TheWinPanelHandOffScoresTheReadingAndSavesThePositionWonThenTheNext) {
  struct Case {
    int dot;
    float reading;
    bool fullScore;
  } const cases[] = {{1, 1, true}, {1, 0.91f, true}, {1, 0.9f, false}, {4, 0.97f, true}, {4, 0.96f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dot) + " at " + std::to_string(c.reading));
    LevelScene s(2, c.dot);
    TraceFile trace(s.data.path, s.engine);
    SceneObject& bar = s.engine.CreateObject("Bar", s.canvas);
    bar.SetAnchoredSize({c.reading * ProgressManager::kFullWidth, 140});
    ProgressManager::progressImage = bar;
    ASSERT_TRUE(s.StepUntilPlay());
    s.driver.Step(120);
    s.level->GetResult(true);
    auto goodResult = [&] {
      return s.audio->audioSourceTwo->clip() == s.audio->goodResult && s.audio->audioSourceTwo->IsPlaying();
    };
    s.driver.Step(29);
    EXPECT_FALSE(goodResult());
    EXPECT_EQ(LevelManager::leveldotNum, c.dot);
    s.driver.Step(2);
    // The VIP's good-result sound gives way to the next level's label: no VIP sound there.
    EXPECT_EQ(goodResult(), c.fullScore);
    // The award's save stores the customer just won; the advance is saved
    // too, so that a restart brings the next customer, not that one again.
    const int level = c.dot == 4 ? 3 : 2, dot = c.dot == 4 ? 0 : c.dot + 1;
    EXPECT_EQ(LevelManager::levelNum, level);
    EXPECT_EQ(LevelManager::leveldotNum, dot);
    const SaveInspection saved = InspectSave(SaveFilePath());
    ASSERT_EQ(saved.status, FileStatus::Ok);
    EXPECT_EQ(saved.data.levelNum, level);
    EXPECT_EQ(saved.data.leveldotNum, dot);
    EXPECT_EQ(trace.Saves(), (std::vector<std::pair<int, int>>{{2, c.dot}, {level, dot}}));
  }
}

TEST(LevelManagerTest, ACoinLeftUncollectedVanishesAtTheResult) {
  for (bool win : {true, false}) {
    LevelScene s(1, 0);
    ASSERT_TRUE(s.StepUntilPlay());
    SceneObject* coin = s.engine.Instantiate(LevelManager::kCoinTemplate, s.coins);
    coin->SetAnchoredPosition({100, 900});
    Ref<engine::SceneObject> ref(coin);
    s.driver.Step(30);
    ASSERT_TRUE(ref);
    EXPECT_EQ(s.level->coninAnimation.get(), coin->Get<CoinAnimation>());
    const std::int32_t coins = Data::coin;
    s.level->GetResult(win);
    s.driver.Step();
    EXPECT_FALSE(ref) << (win ? "win" : "loss");
    EXPECT_EQ(Data::coin, coins);
  }
}

TEST(LevelManagerTest, CoinsComeNowAndThenOutsideTheTutorialBesideTheHair) {
  // Twenty customers at level 1 and twenty in the tutorial, lost one after
  // the other; a coin is counted when it is there as play begins.
  auto run = [](int level, std::uint64_t seed) {
    LevelScene s(level, 1, seed);
    std::vector<Vec2> seen;
    for (int i = 0; i < 20; ++i) {
      EXPECT_TRUE(s.StepUntilPlay());
      s.driver.Step();
      if (CoinAnimation* coin = s.Coin()) {
        const Vec2 at = coin->object().anchoredPosition();
        seen.push_back(at);
        const Vec2 edge{at.x < 540 ? 0.0f : 1080.0f, at.y};
        for (Vec2 dot : s.hair) {
          const Vec2 d = at - edge;
          const float t = std::clamp(((dot - edge).x * d.x + (dot - edge).y * d.y) / d.SqrLength(), 0.0f, 1.0f);
          EXPECT_GE(engine::Distance(dot, edge + d * t), LevelManager::kCoinClearance);
        }
      }
      s.level->GetResult(false);
    }
    return seen;
  };
  const auto seen = run(1, 11);
  EXPECT_GE(seen.size(), 2u);
  EXPECT_LE(seen.size(), 14u);
  EXPECT_EQ(run(1, 11), seen);  // the seed replays them
  EXPECT_NE(run(1, 12), seen);
  EXPECT_TRUE(run(0, 11).empty());
}

TEST(LevelManagerTest, ACoinSpotIsOneWhoseWayInFromTheSideIsClear) {
  engine::Random random(3);
  const auto& spots = CoinSpots();
  ASSERT_FALSE(spots.empty());
  for (Vec2 spot : spots) {
    EXPECT_TRUE(spot.x < 200 || spot.x > 880) << "beside the head";
    EXPECT_GT(spot.y, 576 + 65) << "above the touch pad";
  }
  // Hair filling the middle leaves every spot.
  std::vector<Vec2> middle;
  for (float x = 250; x <= 830; x += 20)
    for (float y = 600; y <= 1600; y += 20) middle.push_back({x, y});
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(ChooseCoinSpot(middle, 1080, 100, random));
  // A wall of hair across the left half leaves only the right column.
  std::vector<Vec2> left = middle;
  for (float y = 600; y <= 1600; y += 20) left.push_back({60, y});
  for (int i = 0; i < 20; ++i) {
    auto spot = ChooseCoinSpot(left, 1080, 100, random);
    ASSERT_TRUE(spot);
    EXPECT_GT(spot->x, 540);
  }
  // Hair to both edges: no spot, and no draw.
  std::vector<Vec2> full = left;
  for (float y = 600; y <= 1600; y += 20) full.push_back({1020, y});
  engine::Random probe = random;
  EXPECT_FALSE(ChooseCoinSpot(full, 1080, 100, random));
  EXPECT_EQ(random.Next(), probe.Next());
}

}  // namespace
}  // namespace game
