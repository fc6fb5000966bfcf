// The real start-up: the start-up scene the app opens with, its wait, the
// splash request and the game scene it loads, with the save file that scene
// creates and the host's receiver that outlives the start-up scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/io/Assets.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/platform/host/HostActivity.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Runtime.h"
#include "game/platform/AndroidHelper.h"
#include "game/scenes/Scenes.h"
#include "game/state/Data.h"
#include "game/state/GameStatics.h"
#include "game/state/SaveFile.h"
#include "game/state/SceneIndex.h"
#include "game/state/SplashScene.h"
#include "tests/game/state/SaveBytes.h"

namespace game {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A host that records the calls it is asked for.
struct CountingHost : engine::HostActivity {
  std::vector<std::string> calls;
  void Call(std::string_view method, std::string_view arg) override {
    calls.push_back(std::string(method) + "(" + std::string(arg) + ")");
  }
  void Call(std::string_view method) override { calls.emplace_back(method); }
  // The splash requests among them (the game scene asks for its banner too).
  std::size_t Splashes() const {
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), "showSplash"));
  }
};

// What one frame of the start-up ended with.
struct Frame {
  double time;
  int scene;
  std::size_t splashes;
  bool saveFile;
  bool receiver;       // the receiver object found by its name
  bool sameReceiver;   // ... and it is the one the start-up scene made
  bool startUpObject;  // a SplashScene still runs
};

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameStatics();
    engine::log::SetStderr(false);
    engine::assets::SetRoot(SNIP_TEST_ASSET_DIR);
    engine::files::SetDataDir(dir.path());
    engine::SetCurrentHostActivity(host);
  }
  void TearDown() override {
    engine::SetCurrentHostActivity(nullptr);
    ResetGameStatics();
    engine::log::SetStderr(true);
  }

  // Opens the app's first scene, as main() does, and runs two seconds of frames.
  std::vector<Frame> RunStartUp() {
    engine::Engine engine;
    engine::runtime::InstallStandardSystems(engine);
    RegisterScenes(engine);
    engine.LoadSceneNow(kStartupScene);
    engine::SceneObject* receiver = engine.Find(kAndroidHelperObjectName);
    EXPECT_TRUE(receiver && receiver->Get<AndroidHelper>()) << "the start-up scene makes the receiver";
    engine::Ref<engine::SceneObject> made(*receiver);
    std::vector<Frame> frames;
    for (int i = 0; i < 120; ++i) {
      engine.Step(1.0f / 60);
      engine::SceneObject* found = engine.Find(kAndroidHelperObjectName);
      bool splash = false;
      for (engine::SceneObject* root : engine.Roots()) splash = splash || !root->GetInChildren<SplashScene>().empty();
      frames.push_back({engine.time().time(), engine.currentScene(), host->Splashes(),
                        engine::files::Exists(SaveFilePath()), found != nullptr, found && found == made.get(), splash});
    }
    return frames;
  }

  // The frame whose step loaded the game scene.
  static std::size_t SwitchFrame(const std::vector<Frame>& frames) {
    for (std::size_t i = 0; i < frames.size(); ++i)
      if (frames[i].scene == kGameScene) return i;
    return frames.size();
  }

  testing::ScratchDir dir;
  std::shared_ptr<CountingHost> host = std::make_shared<CountingHost>();
};

TEST_F(StartUpTest, FirstStartLoadsTheGameSceneAfterOneAndAHalfSecondsCreatesTheSaveAndKeepsTheReceiver) {
  auto frames = RunStartUp();
  const std::size_t at = SwitchFrame(frames);
  ASSERT_LT(at, frames.size());
  ASSERT_GT(at, 0u);
  // Game time since the routine started, in the first frame.
  EXPECT_GE(frames[at].time - frames[0].time, 1.5 - 1e-6);
  EXPECT_LT(frames[at - 1].time - frames[0].time, 1.5 - 1e-6);
  EXPECT_EQ(frames[0].scene, 0);
  EXPECT_TRUE(frames[at - 1].startUpObject);
  EXPECT_FALSE(frames[at - 1].saveFile) << "the start-up scene writes nothing";

  EXPECT_EQ(frames.back().splashes, 0u) << "no splash on the very first start";
  EXPECT_TRUE(frames[at].saveFile) << "the game scene creates the save file as it is created";
  EXPECT_EQ(ReadFile(SaveFilePath()), testing::DefaultSaveBytes());
  for (std::size_t i = at; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].scene, kGameScene) << "loaded once";
    EXPECT_FALSE(frames[i].startUpObject) << "frame " << i;
    EXPECT_TRUE(frames[i].sameReceiver) << "frame " << i << ": the receiver survives the load";
  }
}

TEST_F(StartUpTest, LaterStartsAskForTheSplashInTheStepThatLoadsTheGameSceneAndLoadTheProgress) {
  testing::StoredValues stored;
  stored.coin = 77;
  stored.loveStar = 60;
  const Bytes file = testing::SaveBytes(stored);
  std::ofstream(SaveFilePath(), std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

  auto frames = RunStartUp();
  const std::size_t at = SwitchFrame(frames);
  ASSERT_LT(at, frames.size());
  EXPECT_EQ(frames[at - 1].splashes, 0u);
  EXPECT_EQ(frames[at].splashes, 1u);
  EXPECT_EQ(frames.back().splashes, 1u);
  EXPECT_EQ(frames.back().scene, kGameScene);
  EXPECT_TRUE(frames.back().sameReceiver);
  EXPECT_EQ(Data::coin, 77);
  EXPECT_EQ(Data::loveStar, 60);
  EXPECT_EQ(ReadFile(SaveFilePath()), file) << "loading writes nothing";
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"playerInfo.bin"});
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A headless start draws nothing, so the full-screen start-up picture is not
// decoded at all; the first frame that is drawn decodes it.
TEST_F(StartUpTest, TheStartUpPictureIsDecodedOnlyWhenAFrameIsDrawn) {
  engine::Engine engine;
  engine::runtime::InstallStandardSystems(engine);
  RegisterScenes(engine);
  engine.LoadSceneNow(kStartupScene);
  std::shared_ptr<engine::Texture> picture;
  for (engine::SceneObject* root : engine.Roots())
    for (engine::Image* image : root->GetInChildren<engine::Image>())
      if (image->sprite && image->sprite->texture()->width() == 1080) picture = image->sprite->texture();
  ASSERT_TRUE(picture) << "the start-up picture";
  engine.Step(1.0f / 60);
  EXPECT_FALSE(picture->made());
  engine.RequestPicture();
  engine.Step(1.0f / 60);
  EXPECT_TRUE(picture->made());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The names of the images under `root` (inactive ones too with `all`) whose
// pictures are not in memory.
std::vector<std::string> Unmade(const engine::SceneObject& root, bool all) {
  std::vector<std::string> out;
  for (engine::Image* image : root.GetInChildren<engine::Image>(all))
    if (image->sprite && !image->sprite->texture()->made()) out.push_back(image->sprite->name);
  return out;
}

const engine::SceneObject* Named(const engine::SceneObject& root, std::string_view name) {
  if (root.name() == name) return &root;
  for (const auto& child : root.children())
    if (const engine::SceneObject* found = Named(*child, name)) return found;
  return nullptr;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string s;
  for (const auto& n : names) s += n + " ";
  return s;
}

// The start-up wait is spent decoding the game scene's art on a worker: the
// game scene's first frame finds every picture it shows made, and the
// collection's and the shop's art, which open on a tap, stay made however
// long they go unused.
TEST_F(StartUpTest, TheGameScenesArtIsDecodedDuringTheWaitNotByTheFramesThatShowIt) {
  engine::Engine engine;
  engine::runtime::InstallStandardSystems(engine);
  RegisterScenes(engine);
  engine.LoadSceneNow(kStartupScene);
  auto* render = engine.Get<engine::RenderSystem>();
  ASSERT_TRUE(render);
  EXPECT_GT(render->predecoding(), 100u) << "asked for as the start-up scene is built";
  for (int i = 0; i < 200 && engine.currentScene() != kGameScene; ++i) engine.Step(1.0f / 60);
  ASSERT_EQ(engine.currentScene(), kGameScene);
  // The steps here take almost no time; a window's 90 frames take 1.5 s.
  render->FinishPredecoding();
  ASSERT_EQ(render->predecoding(), 0u);
  // Nothing was drawn: a headless run draws only when asked for a picture.
  for (engine::SceneObject* root : engine.Roots())
    EXPECT_EQ(Joined(Unmade(*root, false)), "") << "shown by the first frame, yet not decoded ahead";

  for (int i = 0; i < 400; ++i) engine.Step(1.0f / 60);  // past the 5 s unused pixels are kept
  for (const char* panel : {"Collection", "Shop"}) {
    const engine::SceneObject* found = nullptr;
    for (engine::SceneObject* root : engine.Roots())
      if (!found) found = Named(*root, panel);
    ASSERT_TRUE(found) << panel;
    EXPECT_FALSE(found->GetInChildren<engine::Image>(true).empty()) << panel;
    EXPECT_EQ(Joined(Unmade(*found, true)), "") << panel << "'s art freed while unused";
  }
}

// Without threads (a browser build) the same decoding runs on the frames'
// thread, a few milliseconds of each frame of the wait, so that the splash
// bar keeps moving: never all of it in one frame, and what the game scene's
// first frame shows is made by then as before.
TEST_F(StartUpTest, WithoutThreadsTheWaitsDecodingIsSpreadOverItsFrames) {
  engine::Engine engine;
  engine::runtime::InstallStandardSystems(engine);
  RegisterScenes(engine);
  auto* render = engine.Get<engine::RenderSystem>();
  ASSERT_TRUE(render);
  render->DecodeInFrames();
  engine.LoadSceneNow(kStartupScene);
  const std::size_t asked = render->predecoding();
  EXPECT_GT(asked, 100u) << "asked for, and none decoded, as the start-up scene is built";
  std::vector<std::size_t> left;
  for (int i = 0; i < 200 && engine.currentScene() != kGameScene; ++i) {
    engine.Step(1.0f / 60);
    left.push_back(render->predecoding());
  }
  ASSERT_EQ(engine.currentScene(), kGameScene);
  ASSERT_GE(left.size(), 2u);
  EXPECT_LT(left.front(), asked) << "the first frame of the wait decodes some";
  EXPECT_GT(left.front(), 0u) << "not all in one frame";
  EXPECT_TRUE(std::is_sorted(left.rbegin(), left.rend())) << "a share more in each frame";
  render->FinishPredecoding();
  for (engine::SceneObject* root : engine.Roots())
    EXPECT_EQ(Joined(Unmade(*root, false)), "") << "shown by the first frame, yet not decoded ahead";
}

}  // namespace
}  // namespace game
