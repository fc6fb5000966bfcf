/*
 * Checks the program's command line from the outside: arguments go in, and the exit status, both
 * output streams and the files left behind are examined. RunProgram is called inside the test
 * process, so the log switch set by the fixture holds for the run too. Rejected command lines form
 * a table that goes through one parameterized test, while the accepted forms, the help texts and
 * the version have tests of their own. A scratch folder emptied before each test lets a test show
 * that a run wrote nothing there.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "app/Program.h"
#include "engine/io/Log.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// What one run leaves behind: its exit status and the full text of both streams.
struct Outcome {
  int code;
  std::string out, err;
};

// Runs `snip-salon <args>` in-process.
Outcome RunSnipSalon(const std::vector<std::string>& args) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  int code = RunProgram(args);
  // Fetching the text also ends the capture. GoogleTest allows one capture per stream at a time,
  // so both must be ended before the next run starts.
  std::string out = ::testing::internal::GetCapturedStdout();
  return {code, out, ::testing::internal::GetCapturedStderr()};
}

// Gives each test an empty scratch folder and keeps log lines off stderr while it runs.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("snip-cli-" + std::to_string(::getpid()));
    // A process that died before TearDown may have left a folder under the same id, and its files
    // would upset the emptiness checks.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Log lines in the captured stderr would break the checks for an empty or one-line error text.
    engine::log::SetStderr(false);
  }
  void TearDown() override {
    // The switch holds for the whole process, so it is put back for the tests that follow.
    engine::log::SetStderr(true);
    fs::remove_all(dir);
  }
  fs::path dir;
};

// One command line that must be rejected. The name becomes part of the test's name, so it has to
// be unique and made of letters, digits and underscores.
struct BadLine {
  const char* name;
  std::vector<std::string> args;  // "DIR" stands for an empty scratch folder
  const char* says;               // a piece of the error line
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name instead of the
// struct's raw bytes.
void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class BadCommandLines : public CommandLine, public ::testing::WithParamInterface<BadLine> {};

// Every bad value gets one line on stderr naming what is wrong, exit status
// 2, and nothing is written.
TEST_P(BadCommandLines, GetOneLineAndExitStatus2) {
  const BadLine& c = GetParam();
  std::vector<std::string> args = c.args;
  // Only an argument that is exactly DIR is replaced, so a joined form such as --data-dir=DIR
  // would go through as it stands.
  for (std::string& a : args)
    if (a == "DIR") a = dir.string();
  Outcome run = RunSnipSalon(args);
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.out, "");
  // Has to stop the test here: on an empty text find gives npos and size() - 1 wraps round to the
  // same value, so the next check would pass.
  ASSERT_FALSE(run.err.empty());
  // The first newline must also be the last character, which means exactly one line. "bad\n" gives
  // 3 on both sides; "a\nb\n" gives 1 against 3.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  // Has force in the cases that pass DIR, where a run could have started writing before it refused
  // the line.
  EXPECT_TRUE(fs::is_empty(dir));
}

// SeedTooLarge is 2^64, one above the largest 64-bit unsigned value, so it overflows by the
// smallest possible step. The stray-word cases expect the words in the order typed, which catches
// a parser that collects them in reverse. The lambda at the end names each test after its case, so
// a failure reads .../FramesZero rather than .../4.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLines,
    ::testing::Values(
        BadLine{"UnknownOption", {"--frobnicate"}, "--frobnicate"},
        BadLine{"UnknownCommand", {"frobnicate"}, "frobnicate"},
        BadLine{"StrayWordsInTheirOrder", {"--headless", "one", "two", "three"}, "expected: one two three"},
        BadLine{"ToolStrayWordsInTheirOrder", {"progress", "one", "two"}, "expected: one two"},
        BadLine{"FramesZero", {"--headless", "--frames", "0"}, "--frames needs a positive whole number, not 0"},
        BadLine{"FramesNegative", {"--frames", "-3"}, "--frames needs a positive whole number, not -3"},
        BadLine{"FramesNegativeJoined", {"--frames=-1"}, "--frames needs a positive whole number, not -1"},
        BadLine{"FramesTwice", {"--frames", "5", "--frames", "6"}, "--frames is given more than once"},
        BadLine{"SeedTwice", {"--seed", "5", "--headless", "--seed", "6"}, "--seed is given more than once"},
        BadLine{"ToolOptionTwice", {"progress", "--data-dir", "DIR", "--data-dir", "DIR"}, "--data-dir is given more"},
        BadLine{"SeedNegative", {"--seed", "-5"}, "--seed needs a whole number from 0 up, not -5"},
        BadLine{"SeedTooLarge", {"--seed", "18446744073709551616"}, "no larger than 18446744073709551615"},
        BadLine{"FramesMissing", {"--frames"}, "--frames"},
        BadLine{"ScreenNotASize", {"--screen", "big"}, "--screen needs WIDTHxHEIGHT"},
        BadLine{"ScreenTooSmall", {"--screen", "10x10"}, "--screen needs WIDTHxHEIGHT"},
        BadLine{"ScreenTooLarge", {"--screen", "9000x9000"}, "--screen needs WIDTHxHEIGHT"},
        BadLine{"SeedNotANumber", {"--seed", "x1"}, "--seed needs a whole number"},
        BadLine{"EmptyDataDir", {"--data-dir", ""}, "--data-dir needs a folder name"},
        BadLine{"EmptyDataDirForProgress", {"progress", "--data-dir", ""}, "--data-dir needs a folder name"},
        BadLine{"EmptyScreenshot", {"--screenshot", ""}, "--screenshot needs a file name"},
        BadLine{"UnknownAdHost", {"--ad-host", "android"}, "--ad-host knows only \"jvm\""},
        BadLine{"UnknownRenderer", {"--renderer", "vulkan"}, "--renderer needs auto, gpu or software"},
        BadLine{"PlayOptionBeforeATool", {"--headless", "mockups", "--out-dir", "DIR"}, "--headless"},
        BadLine{"ProgressUnknownOption", {"progress", "--frobnicate"}, "--frobnicate"},
        BadLine{"ProgressMissingValue", {"progress", "--data-dir"}, "--data-dir"},
        BadLine{"MockupsUnknownOption", {"mockups", "--out", "DIR"}, "--out"},
        BadLine{"MockupsMissingValue", {"mockups", "--out-dir"}, "--out-dir"},
        BadLine{"SheetBadScreen", {"contact-sheet", "--screen", "1080x"}, "--screen needs WIDTHxHEIGHT"},
        BadLine{"SheetTinyScreen", {"contact-sheet", "--screen", "100x100"}, "--screen needs WIDTHxHEIGHT"},
        BadLine{"HairLayoutsNoMode", {"hair-layouts"}, "give one of"},
        BadLine{"HairLayoutsTwoModes", {"hair-layouts", "--all", "--check"}, "give one of"},
        BadLine{"HairLayoutsUnknownName", {"hair-layouts", "--picture", "Hair99"}, "give one of"},
        BadLine{"HairLayoutsBadSeed", {"hair-layouts", "--all", "--seed", "-1"}, "--seed needs a whole number"},
        BadLine{"TestScreenBadFrames", {"line-test", "--frames", "0"}, "--frames needs a positive whole number"},
        BadLine{"RecordWithoutAutoplay", {"--headless", "--record", "DIR"}, "--autoplay"},
        BadLine{"TestScreenTrace", {"file-test", "--trace", "DIR"}, "--trace"},
        BadLine{"EmptyFrameTimes", {"--headless", "--frame-times", ""}, "--frame-times needs a file name"},
        BadLine{"TestScreenAdHostBefore", {"--ad-host", "jvm", "line-test"}, "--ad-host"}),
    [](const ::testing::TestParamInfo<BadLine>& param) { return param.param.name; });

// The save-file folder may be named before or after the word, with a space or an "=".
TEST_F(CommandLine, ProgressTakesItsFolderInEveryForm) {
  // The joined form also ends in a slash, yet all three must report the same path, so a trailing
  // separator may not change the result.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"progress", "--data-dir", dir.string()},
                                               {"progress", "--data-dir=" + dir.string() + "/"},
                                               {"--data-dir", dir.string(), "progress"}}) {
    Outcome run = RunSnipSalon(args);
    // Stops on failure, because parsing text that is not JSON would throw and hide the error
    // message.
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["path"], (dir / "playerInfo.bin").string());
  }
  // Printing the progress must not create a save file in the folder it looks in.
  EXPECT_TRUE(fs::is_empty(dir));
}

// A test screen takes play's screen options before or after its word, and
// quits with status 0 from its own quit button.
TEST_F(CommandLine, TestScreensRunLikePlay) {
  // A subfolder, which keeps the program's data apart from the replay script and the pictures.
  const std::string data = (dir / "data").string();
  // The temporary stream closes at the end of this statement, so the script is on disk before the
  // run opens it.
  std::ofstream(dir / "quit.txt") << "2 down 540 520\n3 up 540 520\n";  // the quit button
  // No frame limit is given, since the replayed press is meant to end this run. The test screen's
  // word follows an option here and comes first in the second run, which covers both orders.
  Outcome quit = RunSnipSalon({"--headless", "file-test", "--data-dir", data, "--replay", (dir / "quit.txt").string(),
                               "--screenshot", (dir / "quit.png").string()});
  EXPECT_EQ(quit.code, 0) << quit.err;
  EXPECT_TRUE(fs::is_regular_file(dir / "quit.png")) << "the quitting frame is written";
  Outcome line = RunSnipSalon({"line-test", "--headless", "--frames", "2", "--screen", "720x1280", "--data-dir", data,
                               "--screenshot", (dir / "line.png").string()});
  EXPECT_EQ(line.code, 0) << line.err;
  EXPECT_TRUE(fs::is_regular_file(dir / "line.png"));
}

// The top help lists play's options and every tool, and only tools that exist.
TEST_F(CommandLine, HelpListsEveryOptionAndCommand) {
  Outcome run = RunSnipSalon({"--help"});
  ASSERT_EQ(run.code, 0);
  EXPECT_EQ(run.err, "");
  // Each piece is searched for on its own, so the order of the lines is not checked. A piece that
  // ends in a newline also fixes where its line ends; the others leave room for more text.
  for (const char* line :
       {"snip-salon: a one-finger haircut game.\n",
        "  snip-salon [options]                  play in a window (the mouse is the finger;\n"
        "                                        F11 or Alt+Enter: fullscreen)\n",
        "    --frames N                          stop after N frames\n",
        "    --data-dir DIR                      persistent data directory\n"
        "                                        (default $XDG_DATA_HOME/snip-salon or ~/.local/share/snip-salon)\n",
        "  snip-salon progress [--data-dir DIR]  print, as JSON, the progress the game would load\n",
        "  snip-salon hair-layouts ...           the hair-layout generator", "  snip-salon contact-sheet [--out FILE]",
        "  snip-salon mockups [--out-dir DIR]", "  snip-salon file-test [options]        the file test screen",
        "  snip-salon line-test [options]        the line drawing test screen",
        "  snip-salon --help                     this text\n",
        "  snip-salon --version                  the version (and the commit it was built from)\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nin:\n" << run.out;
}

// --version prints one line, the project's version and, built in a checkout,
// the commit, and runs nothing else, wherever it stands on the line.
TEST_F(CommandLine, VersionPrintsOneLineAndRunsNothing) {
  const std::string data = (dir / "data").string();
  std::string version;
  // A bare dot in a regex matches any character, so each one is escaped: 1.2.3 becomes 1\.2\.3.
  for (char c : std::string(SNIP_EXPECTED_VERSION)) version += c == '.' ? std::string("\\.") : std::string(1, c);
  // Used with regex_match, which has to cover the whole output, so extra text before or after the
  // line fails. The commit part may be absent, but when present it is exactly 12 lowercase hex
  // digits.
  const std::regex line("snip-salon " + version + "( \\(commit [0-9a-f]{12}\\))?\n");
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--version"},
                                             {"--headless", "--frames", "2", "--data-dir", data, "--version"},
                                             {"--version", "--headless", "--data-dir", data}}) {
    Outcome run = RunSnipSalon(args);
    // The argument count tells which form failed: 1 for the flag alone, 6 for the flag last, 4 for
    // the flag first.
    EXPECT_EQ(run.code, 0) << args.size();
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(std::regex_match(run.out, line)) << run.out;
    // Two of the forms name this folder and the test does not create it, so finding it would mean
    // that play had begun.
    EXPECT_FALSE(fs::exists(data)) << "a run started";
  }
}

// Each tool's help starts with its usage and describes every one of its options.
TEST_F(CommandLine, EveryToolHasItsOwnHelp) {
  // Shared by both test screens, which must document the same options.
  const std::vector<std::string> kScreenOptions = {
      "--headless",     "--frames N",        "--screen WxH",  "--seed N",
      "--data-dir DIR", "--screenshot FILE", "--replay FILE", "--renderer auto|gpu|software"};
  const std::vector<std::pair<std::string, std::vector<std::string>>> tools = {
      {"progress", {"--data-dir DIR"}},
      {"contact-sheet", {"--out FILE", "--screen WxH", "--assets DIR"}},
      {"mockups", {"--out-dir DIR", "--assets DIR"}},
      {"hair-layouts",
       {"--picture NAME", "--all", "--check", "--preview NAME", "--out FILE", "--screenshot FILE", "--seed N",
        "--layouts DIR", "--assets DIR"}},
      {"file-test", kScreenOptions},
      {"line-test", kScreenOptions}};
  for (const auto& [tool, options] : tools) {
    for (const char* flag : {"--help", "-h"}) {
      Outcome run = RunSnipSalon({tool, flag});
      ASSERT_EQ(run.code, 0) << tool;
      // Searching backwards from position 0 can match only at the very start, so this is a prefix
      // test: the result is 0 or npos.
      EXPECT_EQ(run.out.rfind("usage: snip-salon " + tool, 0), 0u) << run.out;
      // The newline and indent in front and the space behind demand an entry of its own in the
      // option list; a mention inside the usage line does not count.
      for (const std::string& option : options)
        EXPECT_NE(run.out.find("\n  " + option + " "), std::string::npos) << option << "\nin:\n" << run.out;
    }
  }
}

}  // namespace
}  // namespace app
