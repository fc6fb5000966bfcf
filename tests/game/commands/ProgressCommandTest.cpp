/*
 * Runs the progress command on scratch folders and checks the JSON it prints: where the values
 * came from, the values after repair, and the reason when a save cannot be used. Each test
 * prepares the folder, captures standard output through RunCommand and parses it. Several then
 * look at the folder again, because the command must report without creating, mending or replacing
 * anything on disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/io/Log.h"
#include "game/commands/ProgressCommand.h"
#include "game/state/SaveFile.h"
#include "tests/game/state/SaveBytes.h"

namespace game {
namespace {

using testing::SaveBytes;
using testing::ScratchDir;
using testing::StoredValues;

// What a caller of the command would see: its exit code and everything it wrote to standard
// output.
struct CommandRun {
  int code;
  std::string out;
};

// Runs `snip-salon progress` on the folder (the command line itself is tested in tests/app).
CommandRun RunCommand(const std::string& dataDir) {
  std::ostringstream out;
  // The old buffer goes back before the function returns, since std::cout would otherwise keep
  // pointing into the local stream after it is destroyed.
  std::streambuf* old = std::cout.rdbuf(out.rdbuf());
  int code = RunProgressCommand({.dataDir = dataDir});
  std::cout.rdbuf(old);
  return {code, out.str()};
}

// The stream is a temporary, so the file is flushed and closed by the end of the statement and can
// be read straight away.
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(ProgressCommand, MissingFolderPrintsTheDefaultsAndCreatesNothing) {
  ScratchDir dir;
  std::string missing = dir.path() + "/not-yet";
  CommandRun run = RunCommand(missing);
  ASSERT_EQ(run.code, 0);
  auto json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json["source"], "defaults");
  EXPECT_EQ(json["status"], "file not found");
  EXPECT_EQ(json["coin"], 30);
  EXPECT_EQ(json["mouse"], nlohmann::json({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(json["firstGetSkin"], true);
  // The parent is still empty, so even the missing folder was not made.
  EXPECT_TRUE(dir.Names().empty());
}

TEST(ProgressCommand, PrintsStoredValuesWithTheirRepairsAndLeavesTheFile) {
  ScratchDir dir;
  StoredValues stored;
  stored.coin = 12;
  stored.leveldotNum = 9;
  // An array of capacity 4 with two items in use, both 4, and version 8. Dropping the duplicate
  // leaves one item and raises the version to 9, while the capacity stays. The dot number 9 is
  // likewise brought down to 4.
  stored.mouse = {{4, 4, 0, 0}, 2, 8};
  auto bytes = SaveBytes(stored);
  WriteFile(SaveFilePath(dir.path()), bytes);

  // The trailing slash must not show up as a double slash in the printed path.
  CommandRun run = RunCommand(dir.path() + "/");
  ASSERT_EQ(run.code, 0);
  auto json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json["source"], "file");
  EXPECT_EQ(json["path"], SaveFilePath(dir.path()));
  EXPECT_EQ(json["coin"], 12);
  EXPECT_EQ(json["leveldotNum"], 4);
  EXPECT_EQ(json["mouse"], nlohmann::json({4}));
  EXPECT_EQ(json["mouseStorage"], nlohmann::json({{"capacity", 4}, {"_size", 1}, {"_version", 9}}));
  EXPECT_EQ(json["mends"].size(), 2u);

  std::ifstream in(SaveFilePath(dir.path()), std::ios::binary);
  // The repairs exist only in the output: the file keeps its bytes, duplicate and all.
  EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}), bytes);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"playerInfo.bin"});
}

TEST(ProgressCommand, UnreadableFileGivesTheDefaultsAndWhy) {
  ScratchDir dir;
  StoredValues other;
  other.rootClass = "Other";
  WriteFile(SaveFilePath(dir.path()), SaveBytes(other));
  auto json = nlohmann::json::parse(RunCommand(dir.path()).out);
  EXPECT_EQ(json["source"], "defaults");
  EXPECT_EQ(json["status"], "unreadable");
  // Parsing has already removed the JSON escapes, so the class name is searched for with plain
  // quotes around it.
  EXPECT_NE(json["reason"].get<std::string>().find("\"Other\""), std::string::npos);
  EXPECT_EQ(json["coin"], 30);
}

// A folder, a FIFO or a link to a device where the save should be: progress
// and play name it with the same words, and neither touches it.
TEST(ProgressCommand, ASaveThatIsNotARegularFileIsCalledSoByProgressAndPlay) {
  ScratchDir dir;
  const std::string save = SaveFilePath(dir.path());
  // Opening a FIFO to read normally blocks until a writer appears, so code that opened the save
  // before checking its type could hang on the second case.
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"folder", [&] { std::filesystem::create_directory(save); }},
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(save.c_str(), 0600), 0); }},
      {"link to /dev/null", [&] { std::filesystem::create_symlink("/dev/null", save); }}};
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    // Clears the previous case's entry; for a link this removes the link itself, not its target.
    std::filesystem::remove_all(save);
    make();
    auto json = nlohmann::json::parse(RunCommand(dir.path()).out);
    EXPECT_EQ(json["source"], "defaults");
    EXPECT_EQ(json["status"], "failed");
    EXPECT_NE(json["reason"].get<std::string>().find("not a regular file"), std::string::npos) << json["reason"];
    // Begins after the command has run, so only messages logged by LoadOrCreateSave can satisfy
    // the check below.
    engine::log::Capture capture;
    EXPECT_NE(LoadOrCreateSave(save), FileStatus::Ok);
    EXPECT_TRUE(capture.Contains("not a regular file"));
    // Looks at the entry without following a link, so the link itself must have survived.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(save)));
  }
}

// A folder name is bytes; JSON text is UTF-8.
TEST(ProgressCommand, AFolderNameThatIsNotUtf8IsPrintedWithReplacementCharacters) {
  ScratchDir dir;
  CommandRun run = RunCommand(dir.path() + "/caf\xe9-\xff");
  ASSERT_EQ(run.code, 0);
  auto json = nlohmann::json::parse(run.out);
  // The byte E9 would open a longer sequence but a hyphen follows, and FF is never valid in UTF-8;
  // each becomes one U+FFFD, written EF BF BD. The hyphen between them is kept.
  EXPECT_EQ(json["path"], dir.path() + "/caf\xEF\xBF\xBD-\xEF\xBF\xBD/playerInfo.bin");
  EXPECT_EQ(json["source"], "defaults");
}

}  // namespace
}  // namespace game
