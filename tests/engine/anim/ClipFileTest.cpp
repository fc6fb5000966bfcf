// Clip files: the game's clips parse; malformed ones are refused with a line
// that names the file and the fault.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/anim/AnimationClip.h"
#include "engine/io/Log.h"

using namespace engine;

namespace {

// The clip's "name" must equal the file name without .json, so a renamed file needs its contents
// changed too.
TEST(ClipFileTest, EveryClipOfTheGameParsesUnderItsFileName) {
  std::set<std::string> names;
  for (auto& entry : std::filesystem::directory_iterator(SNIP_ASSET_SOURCE_DIR "/clips")) {
    if (entry.path().extension() != ".json") continue;
    auto clip = LoadClipFile(entry.path().string());
    // Fatal, since the lines below dereference the clip.
    ASSERT_TRUE(clip) << entry.path();
    EXPECT_GT(clip->length, 0) << entry.path();
    EXPECT_FALSE(clip->curves.empty()) << entry.path();
    EXPECT_EQ(clip->name, entry.path().stem().string());
    names.insert(clip->name);
  }
  // Also catches an empty folder, for which the loop above would check nothing.
  for (const char* needed : {"dotAnimation", "bigdotAnimation", "LevelAnimation", "TutorialHint"})
    EXPECT_TRUE(names.count(needed)) << needed;
}

TEST(ClipFileTest, MalformedClipsAreRefusedWithTheirFault) {
  const struct {
    const char* json;
    // Matched as a part of the logged line, so only the telling words are given. Curves and keys
    // are counted from 0: in [[0, 1], [0, 2]] the repeated time belongs to key 1.
    const char* fault;
  } cases[] = {
      {R"({"name": "a", "length": 1, "curves": [)", "not valid JSON"},
      {R"([1, 2])", "not a JSON object"},
      {R"({"length": 1, "curves": []})", "\"name\""},
      {R"({"name": "a", "length": 0, "curves": []})", "\"length\" must be above 0"},
      {R"({"name": "a", "length": "1", "curves": []})", "\"length\" is missing"},
      {R"({"name": "a", "length": 1, "loop": 1, "curves": []})", "\"loop\""},
      {R"({"name": "a", "length": 1})", "\"curves\""},
      {R"({"name": "a", "length": 1, "curves": [{"property": "colour", "keys": [[0, 1]]}]})",
       "curve 0: unknown property \"colour\""},
      {R"({"name": "a", "length": 1, "curves": [{"property": "alpha", "keys": []}]})", "curve 0: \"keys\""},
      {R"({"name": "a", "length": 1, "curves": [{"property": "alpha", "keys": [[0, 1], [0, 2]]}]})",
       "curve 0 key 1: the time does not increase"},
      {R"({"name": "a", "length": 1, "curves": [{"property": "alpha", "keys": [[1.5, 1]]}]})",
       "outside 0 to the length"},
      {R"({"name": "a", "length": 1, "curves": [{"property": "alpha", "keys": [[0, "x"]]}]})", "not a number"},
      {R"({"name": "a", "length": 1, "curves": [{"property": "active", "keys": [[0, 2]]}]})", "true/false or 1/0"},
      {R"({"name": "a", "length": 1, "curves": [{"property": "alpha", "keys": [[0]]}]})", "a key is"},
      {R"({"name": "a", "length": 1, "curves": [{"property": "alpha", "keys": [{"t": 0, "v": 1, "ease": 1}]}]})",
       "\"ease\""},
  };
  for (const auto& c : cases) {
    // A new capture for each case, so a message from an earlier one cannot satisfy the checks.
    log::Capture capture;
    EXPECT_FALSE(ParseClip(c.json, "bad.json")) << c.json;
    // The second argument of ParseClip is the name its messages use; for a file, as the next test
    // shows, that is the whole path.
    EXPECT_TRUE(capture.Contains("clip bad.json")) << c.json;
    EXPECT_TRUE(capture.Contains(c.fault)) << c.json << "\nwanted: " << c.fault;
  }
}

TEST(ClipFileTest, AMissingOrMalformedFileLoadsAsNothing) {
  // The process id keeps test processes running at the same time from sharing, or deleting, each
  // other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("snip-clips-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string broken = (dir / "broken.json").string();
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // LoadClipFile reads it. A length of -1 breaks the rule that it must be above 0.
  std::ofstream(broken) << R"({"name": "broken", "length": -1, "curves": []})";
  {
    log::Capture capture;
    EXPECT_EQ(LoadClipFile(broken), nullptr);
    EXPECT_TRUE(capture.Contains("clip " + broken + ": \"length\""));
  }
  {
    // The separate scope gives the absent file its own capture: it must be reported as unreadable,
    // not as a malformed clip.
    log::Capture capture;
    EXPECT_EQ(LoadClipFile((dir / "absent.json").string()), nullptr);
    EXPECT_TRUE(capture.Contains("cannot read clip"));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
