#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Engine.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/platform/host/HostActivity.h"
#include "game/state/SaveFile.h"
#include "game/state/SplashScene.h"
#include "tests/game/state/SaveBytes.h"

namespace game {
namespace {

// A host that counts the advertisement requests it is asked for.
struct CountingHost : engine::HostActivity {
  std::vector<std::string> calls;
  void Call(std::string_view method, std::string_view arg) override {
    calls.push_back(std::string(method) + "(" + std::string(arg) + ")");
  }
  void Call(std::string_view method) override { calls.emplace_back(method); }
};

struct Frame {
  double time;
  int scene;
  int splashRequests;
};

// Runs the start-up scene for two seconds of 1/60 s frames and records, per
// frame, the scene shown after it and the advertisement requests so far.
std::vector<Frame> RunStartUp() {
  engine::Engine engine;
  auto host = std::make_shared<CountingHost>();
  engine::SetCurrentHostActivity(host);
  engine.RegisterScene(0, [](engine::Engine& e) { e.CreateObject("Splash").Add<SplashScene>(); });
  engine.RegisterScene(SplashScene::kGameScene, [](engine::Engine& e) { e.CreateObject("Game"); });
  engine.LoadSceneNow(0);
  std::vector<Frame> frames;
  for (int i = 0; i < 120; ++i) {
    engine.Step(1.0f / 60);
    for (const auto& call : host->calls) EXPECT_EQ(call, "showSplash");
    frames.push_back({engine.time().time(), engine.currentScene(), static_cast<int>(host->calls.size())});
  }
  engine::SetCurrentHostActivity(nullptr);
  return frames;
}

class SplashSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetStderr(false);
    engine::files::SetDataDir(dir.path());
  }
  void TearDown() override { engine::log::SetStderr(true); }
  testing::ScratchDir dir;
};

// The frame whose step loaded the game scene.
std::size_t SwitchFrame(const std::vector<Frame>& frames) {
  for (std::size_t i = 0; i < frames.size(); ++i)
    if (frames[i].scene == SplashScene::kGameScene) return i;
  return frames.size();
}

TEST_F(SplashSceneTest, FirstStartLoadsTheGameSceneAfterOneAndAHalfSecondsWithoutAnAdvertisement) {
  auto frames = RunStartUp();
  std::size_t at = SwitchFrame(frames);
  ASSERT_LT(at, frames.size());
  ASSERT_GT(at, 0u);
  // Game time since the routine started, in the first frame.
  EXPECT_GE(frames[at].time - frames[0].time, 1.5 - 1e-6);
  EXPECT_LT(frames[at - 1].time - frames[0].time, 1.5 - 1e-6);
  EXPECT_EQ(frames.back().splashRequests, 0);
  EXPECT_TRUE(dir.Names().empty()) << "the start-up scene writes nothing";
}

TEST_F(SplashSceneTest, LaterStartsAskForTheSplashInTheStepThatLoadsTheGameScene) {
  std::ofstream(SaveFilePath()) << "any content";
  auto frames = RunStartUp();
  std::size_t at = SwitchFrame(frames);
  ASSERT_LT(at, frames.size());
  EXPECT_EQ(frames[at - 1].splashRequests, 0);
  EXPECT_EQ(frames[at].splashRequests, 1);
  EXPECT_EQ(frames.back().splashRequests, 1);
  EXPECT_EQ(frames.back().scene, SplashScene::kGameScene);
}

}  // namespace
}  // namespace game
