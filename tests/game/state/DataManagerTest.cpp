/*
 * Checks how saved progress and photos reach the disk and come back through DataManager. The
 * fixture gives each test its own data folder, fresh game statics and a log capture, so a test can
 * compare stored files byte for byte and look for the log line of a failure. Progress goes from
 * the file into the static Data fields when a DataManager is created, and back on SaveGameInfo.
 * Photos are kept as numbered PNG files, which a load turns into a sprite sized for the given
 * screen.
 */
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

// A file that cannot be opened gives an empty result, so a missing file shows up as a mismatch
// with the expected bytes.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// One solid colour with channels from 0 to 1, so any pixel identifies the picture: {0, 0, 1, 1}
// reads back as 0, 0, 255, 255.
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
    // Data's fields are static and outlive a test, so they are reset on both sides of it.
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
  // Records whether the save file exists when its own BeforeFirstTick runs, which shows that the
  // file does not wait for a first tick.
  struct Reader : engine::Component {
    bool* seen;
    explicit Reader(bool* s) : seen(s) {}
    void BeforeFirstTick() override { *seen = engine::files::Exists(SaveFilePath()); }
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
  // The temporary stream closes at the end of this statement, so the whole file is on disk before
  // the DataManager below reads it.
  std::ofstream(SaveFilePath(), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  engine::Engine engine;
  engine.CreateObject("Game").Add<DataManager>();
  // No step has run yet: adding the component is enough to load the file.
  EXPECT_EQ(Data::coin, 64);
  Data::AddCoin(1);
  ASSERT_EQ(DataManager::SaveGameInfo(), FileStatus::Ok);
  stored.coin = 65;
  // The whole file is compared, so the save must change the coin count from 64 to 65 and leave
  // every other byte alone.
  EXPECT_EQ(ReadFile(SaveFilePath()), SaveBytes(stored));
}

// The two pictures differ in size and colour, so anything left of the first would show. The folder
// listing also proves that no helper file stays behind.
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
    int textureSide;  // decoded no larger than shown
  };
  // The sprite's side is the smaller of the picture's side and a limit two below 0.7 of the screen
  // width: 754 at 1080, 502 at 720. The texture has its own limit, the full 0.7. So a 900 photo at
  // 1080 decodes to 756 and shows 754, while a 504 photo fits both limits and stays 504.
  const Case cases[] = {
      {{1080, 1920}, 756, 754, 756},                                 // 0.7 x 1080 = 756, truncated at capture
      {{720, 1280}, 504, 502, 504},  {{1080, 1920}, 504, 504, 504},  // taken on a 720-wide screen
      {{1080, 1920}, 900, 754, 756}, {{720, 1280}, 756, 502, 504},   // taken on a 1080-wide screen
  };
  for (const Case& c : cases) {
    ASSERT_EQ(DataManager::Save(Picture(c.photoSide, c.photoSide, {0, 1, 0, 1}), 5), FileStatus::Ok);
    // Starts at the opposite of the expected value, so the check passes only if the load writes
    // it.
    FileStatus status = FileStatus::Failed;
    auto sprite = DataManager::LoadTexture(5, c.screen, &status);
    ASSERT_TRUE(sprite) << c.photoSide;
    EXPECT_EQ(status, FileStatus::Ok);
    EXPECT_FLOAT_EQ(sprite->rect().size.x, c.spriteSide) << c.photoSide;
    EXPECT_FLOAT_EQ(sprite->rect().size.y, c.spriteSide) << c.photoSide;
    // The rectangle starts at the origin, so the pixels it leaves out are at the far edges.
    EXPECT_EQ(sprite->rect().min, (engine::Vec2{0, 0}));
    EXPECT_EQ(sprite->pivot(), (engine::Vec2{0, 0}));
    EXPECT_EQ(sprite->texture()->width(), c.textureSide) << c.photoSide;
  }
}

// Whatever the data folder holds, a photo takes no more than its shown size
// in memory: a larger one is decoded scaled down (each pixel the average of
// those it covers), with a log line, and never whole.
TEST_F(DataManagerTest, APhotoLargerThanItIsShownIsDecodedAtTheShownSize) {
  struct Case {
    int width, height;
    // The longer side comes down to 756 and the other keeps the proportion: 1000 x 4000 becomes
    // 1000 * 756 / 4000 = 189 wide.
    int expectWidth, expectHeight;
  };
  for (const Case c : {Case{1512, 1512, 756, 756}, Case{3000, 3000, 756, 756}, Case{2000, 1000, 756, 378},
                       Case{1000, 4000, 189, 756}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // Red on the left half, blue on the right; the rows alternate black
    // and white in the top quarter, which averages to grey.
    engine::Texture picture(c.width, c.height, engine::TextureFormat::RGB24);
    auto px = picture.MutablePixels();
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        // Rows here count from the top and take four bytes a pixel, even for RGB24. GetPixel32
        // counts rows from the bottom, which is why the grey sample below uses h - 1 - h / 8.
        std::uint8_t* p = &px[(static_cast<std::size_t>(y) * c.width + x) * 4];
        const bool top = y < c.height / 4;
        const std::uint8_t grey = y % 2 ? 255 : 0;
        p[0] = top ? grey : x < c.width / 2 ? 255 : 0;
        p[1] = top ? grey : 0;
        p[2] = top ? grey : x < c.width / 2 ? 0 : 255;
        p[3] = 255;
      }
    ASSERT_EQ(DataManager::Save(picture, 7), FileStatus::Ok);
    logLines.Clear();
    auto sprite = DataManager::LoadTexture(7, {1080, 1920});
    ASSERT_TRUE(sprite);
    const engine::Texture& shown = *sprite->texture();
    EXPECT_EQ(shown.width(), c.expectWidth);
    EXPECT_EQ(shown.height(), c.expectHeight);
    EXPECT_LE(shown.pixels().size(), std::size_t{756} * 756 * 4);
    EXPECT_TRUE(logLines.Contains("decoded scaled down")) << ::testing::PrintToString(logLines.AllLines());
    const int w = shown.width(), h = shown.height();
    // Both colour samples lie in the lower part and mid-way across their half, clear of the grey
    // rows and of the red and blue border, where averaging would mix colours.
    EXPECT_EQ(shown.GetPixel32(w / 4, h / 4), (engine::Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(shown.GetPixel32(3 * w / 4, h / 4), (engine::Rgba8{0, 0, 255, 255}));
    const engine::Rgba8 grey = shown.GetPixel32(w / 2, h - 1 - h / 8);  // from the top quarter
    // Blocks of whole row pairs average to mid-grey; others hold one row more of either.
    if (c.height % c.expectHeight == 0) {
      // Only 1512 rows divide evenly: each shown row covers one black and one white, and 127.5
      // rounds up to 128.
      EXPECT_EQ(grey.r, 128);
    }
    // With three rows in a block, one or two of them white, the average is 85 or 170; larger
    // blocks come closer to the middle.
    EXPECT_GT(grey.r, 60);
    EXPECT_LT(grey.r, 195);
    EXPECT_EQ(grey.r, grey.b);
  }
}

// A photo prepared ahead is what the next load shows, unless its file
// changed since it was read.
TEST_F(DataManagerTest, APreparedPhotoIsTakenWhileItsFileIsAsItWasRead) {
  ASSERT_EQ(DataManager::Save(Picture(756, 756, {1, 0, 0, 1}), 3), FileStatus::Ok);
  DataManager::PrepareTexture(3, {1080, 1920});
  auto first = DataManager::LoadTexture(3, {1080, 1920});
  ASSERT_TRUE(first);
  EXPECT_EQ(first->texture()->GetPixel32(10, 10), (engine::Rgba8{255, 0, 0, 255}));

  DataManager::PrepareTexture(3, {1080, 1920});
  // Waiting on the result makes sure the file is replaced before the load. The new side of 700 is
  // below the 756 limit, so the width alone tells the new picture from the prepared one.
  ASSERT_EQ(DataManager::SaveInBackground(Picture(700, 700, {0, 1, 0, 1}), 3).get(), FileStatus::Ok);
  auto second = DataManager::LoadTexture(3, {1080, 1920});
  ASSERT_TRUE(second);
  EXPECT_EQ(second->texture()->width(), 700) << "the file changed after it was prepared: read again";
  EXPECT_EQ(second->texture()->GetPixel32(10, 10), (engine::Rgba8{0, 255, 0, 255}));

  std::filesystem::remove(PhotoPath(3));
  // Preparing a photo that has no file must leave nothing behind that the load could show.
  DataManager::PrepareTexture(3, {1080, 1920});
  FileStatus status = FileStatus::Ok;
  EXPECT_FALSE(DataManager::LoadTexture(3, {1080, 1920}, &status));
  EXPECT_EQ(status, FileStatus::NotFound);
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
  // Photo 3 is never written, while 4 and 5 exist but cannot be decoded, so the status separates a
  // missing file from a damaged one.
  for (Case c : {Case{3, FileStatus::NotFound}, Case{4, FileStatus::Unreadable}, Case{5, FileStatus::Unreadable}}) {
    logLines.Clear();
    FileStatus status = FileStatus::Ok;
    EXPECT_FALSE(DataManager::LoadTexture(c.n, {1080, 1920}, &status));
    EXPECT_EQ(status, c.status) << c.n;
    EXPECT_TRUE(logLines.Contains(std::to_string(c.n) + ".png")) << c.n;
  }
}

TEST_F(DataManagerTest, PhotoThatCannotBeWrittenReportsAndLeavesNoTemporaryFile) {
  // A folder holding the photo's name makes the write fail. It must be the only entry left
  // afterwards.
  std::filesystem::create_directory(dir.path() + "/6.png");
  EXPECT_EQ(DataManager::Save(Picture(2, 2, {1, 1, 1, 1}), 6), FileStatus::Failed);
  EXPECT_TRUE(logLines.Contains("6.png"));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"6.png"});
}

}  // namespace
}  // namespace game
