#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/platform/png/Png.h"
#include "game/state/Data.h"
#include "game/state/DataManager.h"
#include "game/state/GameStatics.h"
#include "game/state/SaveFormat.h"
#include "tests/engine/platform_png/CraftedPng.h"
#include "tests/game/state/SaveBytes.h"

namespace game {
namespace {

using testing::DefaultSaveBytes;
using testing::SaveBytes;
using testing::StoredValues;
using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

engine::Texture Picture(int width, int height, engine::Color color) {
  engine::Texture t(width, height, engine::TextureFormat::RGB24);
  t.Fill(color);
  return t;
}

class DataManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetStderr(false);
    engine::files::SetDataDir(dir.path());
    ResetGameStatics();
  }
  void TearDown() override {
    ResetGameStatics();
    engine::log::SetStderr(true);
  }
  testing::ScratchDir dir;
  engine::log::Capture logLines;
};

TEST_F(DataManagerTest, FirstStartOfTheGameSceneWritesTheDefaultFileBeforeAnyStart) {
  engine::Engine engine;
  bool fileAtStart = false;
  struct Reader : engine::Component {
    bool* seen;
    explicit Reader(bool* s) : seen(s) {}
    void Start() override { *seen = engine::files::Exists(SaveFilePath()); }
  };
  engine.RegisterScene(1, [&](engine::Engine& e) {
    auto& root = e.CreateObject("Game");
    root.Add<DataManager>();
    root.Add<Reader>(&fileAtStart);
  });
  engine.LoadSceneNow(1);
  engine.Step(1.0f / 60);
  EXPECT_TRUE(fileAtStart);
  Bytes file = ReadFile(SaveFilePath());
  EXPECT_EQ(file, DefaultSaveBytes());
  EXPECT_EQ(file.size(), 512 + 1 + LibraryDisplayName().size());
}

TEST_F(DataManagerTest, CreationLoadsTheStoredProgress) {
  StoredValues stored;
  stored.coin = 64;
  auto bytes = SaveBytes(stored);
  std::ofstream(SaveFilePath(), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  engine::Engine engine;
  engine.CreateObject("Game").Add<DataManager>();
  EXPECT_EQ(Data::coin, 64);
  Data::AddCoin(1);
  ASSERT_EQ(DataManager::SaveGameInfo(), FileStatus::Ok);
  stored.coin = 65;
  EXPECT_EQ(ReadFile(SaveFilePath()), SaveBytes(stored));
}

TEST_F(DataManagerTest, SavingAPhotoTwiceKeepsOnlyTheSecond) {
  ASSERT_EQ(DataManager::Save(Picture(8, 8, {1, 0, 0, 1}), 2), FileStatus::Ok);
  ASSERT_EQ(DataManager::Save(Picture(4, 6, {0, 0, 1, 1}), 2), FileStatus::Ok);
  auto stored = engine::DecodePng(ReadFile(dir.path() + "/2.png"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->width(), 4);
  EXPECT_EQ(stored->height(), 6);
  EXPECT_EQ(stored->GetPixel32(0, 0), (engine::Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(ReadFile(dir.path() + "/2.png"), engine::EncodePng(Picture(4, 6, {0, 0, 1, 1})));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"2.png"});
}

TEST_F(DataManagerTest, LoadedPhotoCoversSeventyPercentOfTheScreenWidthClampedToThePicture) {
  struct Case {
    engine::Vec2 screen;
    int photoSide;
    float spriteSide;
  };
  const Case cases[] = {
      {{1080, 1920}, 756, 754},  // 0.7 x 1080 = 756, truncated at capture
      {{720, 1280}, 504, 502},
      {{1080, 1920}, 504, 504},  // taken on a 720-wide screen
      {{1080, 1920}, 900, 754},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(DataManager::Save(Picture(c.photoSide, c.photoSide, {0, 1, 0, 1}), 5), FileStatus::Ok);
    FileStatus status = FileStatus::Failed;
    auto sprite = DataManager::LoadTexture(5, c.screen, &status);
    ASSERT_TRUE(sprite) << c.photoSide;
    EXPECT_EQ(status, FileStatus::Ok);
    EXPECT_FLOAT_EQ(sprite->rect().size.x, c.spriteSide) << c.photoSide;
    EXPECT_FLOAT_EQ(sprite->rect().size.y, c.spriteSide) << c.photoSide;
    EXPECT_EQ(sprite->rect().min, (engine::Vec2{0, 0}));
    EXPECT_EQ(sprite->pivot(), (engine::Vec2{0, 0}));
    EXPECT_EQ(sprite->texture()->width(), c.photoSide);
  }
}

TEST_F(DataManagerTest, MissingOrDamagedPhotoGivesNoSpriteAndALogLine) {
  std::ofstream(dir.path() + "/4.png") << "not a picture";
  // A header that claims 40000 x 40000 pixels for a few bytes of data.
  const Bytes huge = engine::crafted::WithHeaderSize(engine::EncodePng(Picture(4, 4, {0, 0, 1, 1})), 40000, 40000);
  std::ofstream(dir.path() + "/5.png", std::ios::binary).write(reinterpret_cast<const char*>(huge.data()), huge.size());
  struct Case {
    std::int32_t n;
    FileStatus status;
  };
  for (Case c : {Case{3, FileStatus::NotFound}, Case{4, FileStatus::Unreadable}, Case{5, FileStatus::Unreadable}}) {
    logLines.Clear();
    FileStatus status = FileStatus::Ok;
    EXPECT_FALSE(DataManager::LoadTexture(c.n, {1080, 1920}, &status));
    EXPECT_EQ(status, c.status) << c.n;
    EXPECT_TRUE(logLines.Contains(std::to_string(c.n) + ".png")) << c.n;
  }
}

TEST_F(DataManagerTest, PhotoThatCannotBeWrittenReportsAndLeavesNoTemporaryFile) {
  std::filesystem::create_directory(dir.path() + "/6.png");
  EXPECT_EQ(DataManager::Save(Picture(2, 2, {1, 1, 1, 1}), 6), FileStatus::Failed);
  EXPECT_TRUE(logLines.Contains("6.png"));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"6.png"});
}

}  // namespace
}  // namespace game
