/*
 * Checks loading and saving of the progress file with real files in a scratch folder, mostly by
 * comparing bytes. A test typically writes a file built by SaveBytes, calls LoadOrCreateSave,
 * looks at the live values, then calls WriteSave and compares what lies on disk. The live progress
 * is static state spread over Data, LevelManager and ScreenshotManager, so the fixture resets it
 * around each test, and some tests reset it again to stand for a new run. After a failed load the
 * defaults go live, the file stays as it was, and the next successful save puts it aside under a
 * numbered name.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/platform/png/Png.h"
#include "game/levels/LevelManager.h"
#include "game/state/Data.h"
#include "game/state/DataManager.h"
#include "game/state/GameStatics.h"
#include "game/state/SaveFile.h"
#include "game/state/SaveFormat.h"
#include "game/ui/ScreenshotManager.h"
#include "tests/game/state/SaveBytes.h"

namespace game {
namespace {

using testing::DefaultSaveBytes;
using testing::SaveBytes;
using testing::ScratchDir;
using testing::StoredValues;
using Bytes = std::vector<std::uint8_t>;
using Ints = std::vector<std::int32_t>;

// A file that cannot be opened gives an empty result, so a comparison with non-empty bytes also
// proves that the file exists.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}
// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the code under test opens it.
void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Makes the next `count` reads of files::ReadAll fail with EIO, as a failing
// disk does, while it lives.
class FailingReads {
 public:
  explicit FailingReads(int count) {
    // The counter is shared so that copies of the callback count down together. With a count of 0
    // the first call already goes to ::read.
    auto left = std::make_shared<int>(count);
    engine::files::SetReadCallForTests([left](int fd, void* buffer, std::size_t size) -> long {
      if (*left > 0) {
        --*left;
        errno = EIO;
        return -1;
      }
      return ::read(fd, buffer, size);
    });
  }
  // An empty function takes the callback out again. Tests give the object a block of its own to
  // limit the failure to one load or save.
  ~FailingReads() { engine::files::SetReadCallForTests({}); }
  // A copy would clear the hook when destroyed, while the first object still counts on it.
  FailingReads(const FailingReads&) = delete;
  FailingReads& operator=(const FailingReads&) = delete;
};

class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameStatics();
    engine::log::SetStderr(false);
  }
  void TearDown() override {
    ResetGameStatics();
    engine::log::SetStderr(true);
  }
  std::string SavePath() const { return SaveFilePath(dir.path()); }

  ScratchDir dir;
  engine::log::Capture logLines;
};

// With no file present the load creates one and reports Ok. The folder must hold the save alone,
// so a temporary file left behind fails the test.
TEST_F(SaveFileTest, FirstStartWritesTheDefaults) {
  EXPECT_EQ(LoadOrCreateSave(SavePath()), FileStatus::Ok);
  EXPECT_EQ(ReadFile(SavePath()), DefaultSaveBytes());
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"playerInfo.bin"});
}

TEST_F(SaveFileTest, LoadMakesTheStoredValuesLiveAndSavesThemBackByteForByte) {
  StoredValues stored;
  stored.coin = 41;
  stored.loveStar = 75;
  stored.levelNum = 3;
  stored.leveldotNum = 2;
  stored.firstGetSkin = false;
  // Three entries in an array of eight: the stored array's length must come back as the list's
  // capacity and be written out again, not trimmed to the size.
  stored.mouse = {{2, 9, 11, 0, 0, 0, 0, 0}, 3, 31};
  WriteFile(SavePath(), SaveBytes(stored));

  ASSERT_EQ(LoadOrCreateSave(SavePath()), FileStatus::Ok);
  EXPECT_EQ(Data::coin, 41);
  EXPECT_EQ(Data::loveStar, 75);
  EXPECT_EQ(LevelManager::levelNum, 3);
  EXPECT_EQ(LevelManager::leveldotNum, 2);
  EXPECT_FALSE(ScreenshotManager::firstGetSkin);
  EXPECT_EQ(Ints(Data::mouse.begin(), Data::mouse.end()), (Ints{2, 9, 11}));
  EXPECT_EQ(Data::mouse.Capacity(), 8);
  EXPECT_EQ(Data::mouse.Version(), 31);

  ASSERT_EQ(WriteSave(SavePath()), FileStatus::Ok);
  EXPECT_EQ(ReadFile(SavePath()), SaveBytes(stored));
  Data::mouse.Remove(9);
  ASSERT_EQ(WriteSave(SavePath()), FileStatus::Ok);
  // Removing 9 moves 11 down, puts 0 in the freed slot, lowers the size from 3 to 2 and raises the
  // version from 31 to 32.
  stored.mouse = {{2, 11, 0, 0, 0, 0, 0, 0}, 2, 32};
  EXPECT_EQ(ReadFile(SavePath()), SaveBytes(stored));
}

TEST_F(SaveFileTest, RemovalsReachTheFileAtTheNextSave) {
  ASSERT_EQ(LoadOrCreateSave(SavePath()), FileStatus::Ok);
  // 40 is not in the list, so nothing may change; a version raised from 15 to 16 would show in the
  // byte comparison.
  EXPECT_FALSE(Data::mouse.Remove(40));
  ASSERT_EQ(WriteSave(SavePath()), FileStatus::Ok);
  EXPECT_EQ(ReadFile(SavePath()), DefaultSaveBytes());

  Data::mouse.Remove(7);
  ASSERT_EQ(WriteSave(SavePath()), FileStatus::Ok);
  StoredValues want;
  want.mouse = {{1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 0, 0}, 14, 16};
  EXPECT_EQ(ReadFile(SavePath()), SaveBytes(want));
}

TEST_F(SaveFileTest, AnotherRootClassKeepsDefaultsUntilTheNextSaveRepairsIt) {
  StoredValues other;
  // The records are well formed apart from the class name, so a loader that applied values before
  // checking the class would leave coin at 500.
  other.rootClass = "Settings";
  other.coin = 500;
  const Bytes bad = SaveBytes(other);
  WriteFile(SavePath(), bad);

  EXPECT_EQ(LoadOrCreateSave(SavePath()), FileStatus::Unreadable);
  EXPECT_EQ(LivePlayerData(), DefaultPlayerData());
  EXPECT_EQ(ReadFile(SavePath()), bad);
  EXPECT_TRUE(logLines.Contains("root object is of class \"Settings\""));

  Data::coin = 31;
  ASSERT_EQ(WriteSave(SavePath()), FileStatus::Ok);
  EXPECT_EQ(ReadFile(SavePath() + ".bad-1"), bad);
  EXPECT_TRUE(logLines.Contains("playerInfo.bin.bad-1"));

  // Clears the live 31, so that the value checked below can come from the file alone.
  ResetProgress();
  EXPECT_EQ(LoadOrCreateSave(SavePath()), FileStatus::Ok);
  EXPECT_EQ(Data::coin, 31);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"playerInfo.bin", "playerInfo.bin.bad-1"}));
}

TEST_F(SaveFileTest, AFailedReadAtLoadKeepsTheGoodFileAsideBeforeTheFirstSave) {
  StoredValues stored;
  stored.coin = 500;
  stored.loveStar = 420;
  stored.levelNum = 6;
  const Bytes good = SaveBytes(stored);
  WriteFile(SavePath(), good);
  {
    // Failed means that the bytes could not be read; Unreadable is for bytes that were read and
    // refused. The content here is good, which is why the later copy matters.
    FailingReads once(1);
    EXPECT_EQ(LoadOrCreateSave(SavePath()), FileStatus::Failed);
  }
  EXPECT_EQ(LivePlayerData(), DefaultPlayerData());
  EXPECT_TRUE(logLines.Contains("cannot read " + SavePath() + ": Input/output error"));
  EXPECT_EQ(ReadFile(SavePath()), good);

  // The run plays on from the defaults. A save whose own read of the old file
  // fails writes nothing; the next one keeps the good file before replacing it.
  Data::AddCoin(1);
  {
    FailingReads once(1);
    EXPECT_EQ(WriteSave(SavePath()), FileStatus::Failed);
  }
  // The save gave up before changing the folder: there is no copy and no temporary file.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"playerInfo.bin"});
  ASSERT_EQ(WriteSave(SavePath()), FileStatus::Ok);
  EXPECT_EQ(ReadFile(SavePath() + ".bad-1"), good);
  EXPECT_TRUE(logLines.Contains("kept the save file that this run could not load as " + SavePath() + ".bad-1"));
  SaveInspection kept = InspectSave(SavePath() + ".bad-1");
  EXPECT_EQ(kept.status, FileStatus::Ok);
  EXPECT_EQ(kept.data.coin, 500);
  EXPECT_EQ(kept.data.loveStar, 420);
  EXPECT_EQ(kept.data.levelNum, 6);

  // Later saves of the run replace the save file alone.
  ASSERT_EQ(WriteSave(SavePath()), FileStatus::Ok);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"playerInfo.bin", "playerInfo.bin.bad-1"}));
  // The default 30 plus the one coin added above; the 500 of the good file is not merged in.
  EXPECT_EQ(InspectSave(SavePath()).data.coin, 31);
}

// A run whose save could not be read plays from the defaults and stores its
// photos 1, 2, ... as its love levels come: the photos of the progress it
// could not load go aside with the save's copy, under the copy's number, and
// only those. Each case: how the save is damaged, and whether an earlier
// copy is there already (so that this run's copy is number 2).
TEST_F(SaveFileTest, ARunWhoseSaveCouldNotBeReadKeepsTheOldPhotosBesideTheSaveCopy) {
  struct Case {
    const char* what;
    std::function<void(const Bytes& good)> damage;
    // Makes the load's first read fail while the file itself stays good.
    bool failReads;
    bool earlierCopy;
  };
  const Case cases[] = {
      {"cut short", [&](const Bytes& good) { WriteFile(SavePath(), Bytes(good.begin(), good.begin() + 100)); }, false,
       false},
      {"not a save",
       [&](const Bytes&) {
         WriteFile(SavePath(), {'h', 'i'});
       },
       false, true},
      {"a failed read", [](const Bytes&) {}, true, false},
  };
  // Different shades give different PNG bytes, so a comparison tells which picture a file holds.
  auto picture = [](std::uint8_t shade) {
    engine::Texture t(8, 8, engine::TextureFormat::RGB24);
    t.Fill(engine::Color{shade / 255.0f, 0.5f, 0.25f, 1});
    return t;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share the fixture's folder, so the files of the case before have to go first.
    for (const std::string& name : dir.Names()) std::filesystem::remove(dir.path() + "/" + name);
    engine::files::SetDataDir(dir.path());
    const std::string photo = dir.path() + "/";
    // An earlier run: three love levels, three photos, saved.
    ResetGameStatics();
    ASSERT_EQ(LoadOrCreateSave(SavePath()), FileStatus::Ok);
    for (std::int32_t n = 1; n <= 3; ++n) ASSERT_EQ(DataManager::Save(picture(10 * n), n), FileStatus::Ok);
    Data::loveStar = 180;
    ASSERT_EQ(WriteSave(SavePath()), FileStatus::Ok);
    const Bytes good = ReadFile(SavePath());
    // Index 0 is a filler that lets old[n] be photo n.
    const Bytes old[] = {{}, ReadFile(photo + "1.png"), ReadFile(photo + "2.png"), ReadFile(photo + "3.png")};
    if (c.earlierCopy) WriteFile(SavePath() + ".bad-1", {7});
    c.damage(good);
    const Bytes damaged = ReadFile(SavePath());
    // With .bad-1 taken, this run's copy is number 2, and the photos must take that number too,
    // although no photo copy has number 1 yet.
    const std::string k = c.earlierCopy ? "2" : "1";

    // This run cannot read it, and reaches love level 1 before its first save.
    ResetGameStatics();
    {
      FailingReads once(c.failReads ? 1 : 0);
      ASSERT_NE(LoadOrCreateSave(SavePath()), FileStatus::Ok);
    }
    // This would overwrite the earlier run's photo 1 before any save has run, so the call itself
    // must move that photo aside, under the number the save's copy takes later.
    ASSERT_EQ(DataManager::Save(picture(200), 1), FileStatus::Ok);
    const Bytes mine = ReadFile(photo + "1.png");
    EXPECT_NE(mine, old[1]);
    EXPECT_EQ(ReadFile(photo + "1.png.bad-" + k), old[1]);
    EXPECT_TRUE(
        logLines.Contains("kept photo 1 of the progress this run could not load as " + photo + "1.png.bad-" + k));
    // Its own photo is its own to replace.
    ASSERT_EQ(DataManager::Save(picture(220), 1), FileStatus::Ok);
    EXPECT_NE(ReadFile(photo + "1.png"), mine);
    // Putting photo 1 aside a second time would have replaced the old picture here with this run's
    // first one.
    EXPECT_EQ(ReadFile(photo + "1.png.bad-" + k), old[1]);

    // The first save keeps the save aside, and the rest of its photos with it.
    Data::loveStar = 60;
    ASSERT_EQ(WriteSave(SavePath()), FileStatus::Ok);
    EXPECT_EQ(ReadFile(SavePath() + ".bad-" + k), damaged);
    // Photo 1 is left out because it was moved above; 1.png now belongs to this run and has to
    // stay.
    for (int n : {2, 3}) {
      EXPECT_EQ(ReadFile(photo + std::to_string(n) + ".png.bad-" + k), old[n]) << n;
      EXPECT_TRUE(logLines.Contains("as " + photo + std::to_string(n) + ".png.bad-" + k)) << n;
    }

    // A later run loads the new save; its photo 2 takes a free name.
    ResetGameStatics();
    ASSERT_EQ(LoadOrCreateSave(SavePath()), FileStatus::Ok);
    ASSERT_EQ(DataManager::Save(picture(240), 2), FileStatus::Ok);
    // There is no 3.png, because old photos are moved and not copied. Nor is there a second copy
    // of photo 2, since this run could load its save.
    std::vector<std::string> want = {
        "1.png",          "1.png.bad-" + k,         "2.png", "2.png.bad-" + k, "3.png.bad-" + k,
        "playerInfo.bin", "playerInfo.bin.bad-" + k};
    if (c.earlierCopy) want.push_back("playerInfo.bin.bad-1");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(dir.Names(), want);
    if (c.failReads) {
      EXPECT_EQ(InspectSave(SavePath() + ".bad-" + k).data.loveStar, 180) << "the good save kept";
    }
  }
}

TEST_F(SaveFileTest, StartUpRemovesOnlyWhatOurInterruptedWritesLeft) {
  // A child that has ended and been waited for leaves a process id with no process behind it.
  // Without the waitpid it would still exist as a zombie.
  pid_t ended = ::fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  const std::string tmp = ".tmp-" + std::to_string(ended);
  struct Case {
    std::string name;
    bool removed;
  };
  // A leftover goes when the part before .tmp- is a name the game writes (the save, a numbered
  // copy of it or a numbered photo) and the process whose id follows has ended. The rows marked
  // false break at least one of these conditions.
  const Case cases[] = {
      {"playerInfo.bin" + tmp + "-Qx81bZ", true},
      {"playerInfo.bin.bad-2" + tmp + "-000aaa", true},
      {"4.png" + tmp + "-k2Q8xZ", true},
      {"12.png" + tmp, true},  // earlier versions' form
      {"thesis.docx.tmp-20231223", false},
      {"thesis.docx" + tmp + "-k2Q8xZ", false},
      {"playerInfo.bin.old" + tmp + "-k2Q8xZ", false},
      {"holiday.png" + tmp + "-k2Q8xZ", false},
      {"4.png.tmp-" + std::to_string(::getpid()) + "-k2Q8xZ", false},  // a writer that still runs
  };
  for (const Case& c : cases) WriteFile(dir.path() + "/" + c.name, {1});
  ASSERT_EQ(LoadOrCreateSave(SavePath()), FileStatus::Ok);
  std::vector<std::string> names = dir.Names();
  for (const Case& c : cases) {
    const bool there = std::find(names.begin(), names.end(), c.name) != names.end();
    EXPECT_EQ(there, !c.removed) << c.name;
    // The comma closes the path in the message, so a longer file name that begins the same way
    // cannot match.
    EXPECT_EQ(logLines.Contains("removed " + dir.path() + "/" + c.name + ","), c.removed) << c.name;
  }
}

TEST_F(SaveFileTest, UnreadableCopiesAreNumberedAndGoodFilesAreNotCopied) {
  WriteFile(SavePath() + ".bad-1", {1});
  WriteFile(SavePath(), {2});
  // No load comes first, so WriteSave has to find out by itself that the file it replaces is
  // unreadable.
  ASSERT_EQ(WriteSave(SavePath()), FileStatus::Ok);
  EXPECT_EQ(ReadFile(SavePath() + ".bad-2"), Bytes{2});
  // The file being replaced is now a good one, so no .bad-3 may appear.
  ASSERT_EQ(WriteSave(SavePath()), FileStatus::Ok);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"playerInfo.bin", "playerInfo.bin.bad-1", "playerInfo.bin.bad-2"}));
}

TEST_F(SaveFileTest, SavingWithoutAFileWritesNothing) {
  // Creating the first file is left to LoadOrCreateSave.
  EXPECT_EQ(WriteSave(SavePath()), FileStatus::NotFound);
  EXPECT_TRUE(dir.Names().empty());
  EXPECT_TRUE(logLines.Contains("no save file"));
}

TEST_F(SaveFileTest, DamagedFilesLoadAsDefaultsAndStayUntouched) {
  StoredValues stored;  // assigned, not designated: GCC 12 at -O3 warns on that
  stored.coin = 77;
  const Bytes good = SaveBytes(stored);
  std::vector<Bytes> damaged;
  // Cuts at lengths 0 to size - 1. The empty file counts as damaged, not as a first start, and the
  // longest cut lacks just the end record, yet its coin 77 must not go live.
  for (std::size_t n = 0; n < good.size(); ++n) damaged.emplace_back(good.begin(), good.begin() + n);
  Bytes flipped = good;
  // Byte 17 is the first after the header, the type of the library record: 12 becomes 0xF3.
  flipped[17] = 0x0C ^ 0xFF;
  damaged.push_back(flipped);
  for (const Bytes& file : damaged) {
    ResetProgress();
    WriteFile(SavePath(), file);
    EXPECT_EQ(LoadOrCreateSave(SavePath()), FileStatus::Unreadable) << file.size() << " bytes";
    EXPECT_EQ(LivePlayerData(), DefaultPlayerData()) << file.size() << " bytes";
    EXPECT_EQ(ReadFile(SavePath()), file);
  }

  Bytes trailing = good;
  trailing.insert(trailing.end(), {0xDE, 0xAD, 0xBE, 0xEF});
  WriteFile(SavePath(), trailing);
  EXPECT_EQ(LoadOrCreateSave(SavePath()), FileStatus::Ok);
  EXPECT_EQ(Data::coin, 77);
}

TEST_F(SaveFileTest, OutOfRangeValuesAreBroughtIntoRangeWithALogLine) {
  struct Case {
    const char* name;
    StoredValues stored;
    PlayerData want;
    const char* mend;  // one of the log lines ("" for none)
  };
  auto values = [](std::int32_t love, std::int32_t level, std::int32_t dot, std::int32_t coin = 30) {
    StoredValues v;
    v.coin = coin;
    v.loveStar = love;
    v.levelNum = level;
    v.leveldotNum = dot;
    return v;
  };
  auto expect = [](std::int32_t love, std::int32_t level, std::int32_t dot, std::int32_t coin = 30) {
    PlayerData d = DefaultPlayerData();
    d.coin = coin;
    d.loveStar = love;
    d.levelNum = level;
    d.leveldotNum = dot;
    return d;
  };
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  StoredValues badList;
  // Of the seven entries counted by the size, 0, 16, 40 and -1 are out of range and the second 3
  // is a repeat, so 3 and 15 remain. The five removals raise the version from 50 to 55, and the
  // array keeps its eight slots.
  badList.mouse = {{3, 0, 16, 40, 3, -1, 15, 0}, 7, 50};
  PlayerData badListWant = DefaultPlayerData();
  badListWant.mouse = *IntList::FromStored({3, 15, 0, 0, 0, 0, 0, 0}, 2, 55);

  // The row with the largest values pins the upper limits: they load unchanged and without a log
  // line. coin may reach the 32-bit maximum, while levelNum stops one short of it.
  const Case cases[] = {
      {"in range", values(49, 7, 4), expect(49, 7, 4), ""},
      {"negative loveStar", values(-1, 0, 0), expect(0, 0, 0), "loveStar -1 raised to 0"},
      {"negative levelNum", values(0, std::numeric_limits<std::int32_t>::min(), 0), expect(0, 0, 0),
       "levelNum -2147483648 raised to 0"},
      {"leveldotNum past the VIP", values(0, 2, 7), expect(0, 2, 4), "leveldotNum 7 lowered to 4"},
      {"negative leveldotNum", values(0, 2, -3), expect(0, 2, 0), "leveldotNum -3 raised to 0"},
      {"loveStar past the last love level", values(30000000, 1, 0), expect(22502499, 1, 0),
       "loveStar 30000000 lowered to 22502499"},
      {"largest loveStar", values(kMax, 1, 0), expect(22502499, 1, 0), "loveStar 2147483647 lowered to 22502499"},
      {"levelNum at the 32-bit maximum", values(0, kMax, 0), expect(0, kMax - 1, 0),
       "levelNum 2147483647 lowered to 2147483646"},
      {"negative coin", values(0, 0, 0, -5), expect(0, 0, 0, 0), "coin -5 raised to 0"},
      {"largest values in range", values(22502499, kMax - 1, 4, kMax), expect(22502499, kMax - 1, 4, kMax), ""},
      {"list entries out of range or repeated", badList, badListWant, "mouse entry 16 out of range 1 to 15, removed"},
  };
  for (const Case& c : cases) {
    // Defaults and an empty log at the start keep values and messages of the case before from
    // satisfying this one.
    ResetProgress();
    logLines.Clear();
    WriteFile(SavePath(), SaveBytes(c.stored));
    ASSERT_EQ(LoadOrCreateSave(SavePath()), FileStatus::Ok) << c.name;
    EXPECT_EQ(LivePlayerData(), c.want) << c.name;
    if (*c.mend)
      EXPECT_TRUE(logLines.Contains(std::string("save file ") + SavePath() + ": " + c.mend))
          << c.name << ": " << ::testing::PrintToString(logLines.AllLines());
    else
      EXPECT_TRUE(logLines.AllLines().empty()) << c.name;
    EXPECT_EQ(ReadFile(SavePath()), SaveBytes(c.stored)) << c.name << ": the file waits for the next save";
  }
}

}  // namespace
}  // namespace game
