#pragma once
// The command line of snip-salon: play in a window or headless, and one
// subcommand per tool. Every option is declared once, in CommandLine.cpp,
// with its value check and its help line; the help is generated from there.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "game/commands/ContactSheetCommand.h"
#include "game/commands/HairLayoutsCommand.h"
#include "game/commands/MockupsCommand.h"
#include "game/commands/ProgressCommand.h"

namespace app {

struct Options {
  std::string command;  // empty: play; else the subcommand's name ("progress", "mockups", "line-test", ...)
  // Play and the test screens.
  bool headless = false;
  std::optional<std::uint64_t> frames;
  engine::Vec2 screen{1080, 1920};
  std::optional<std::uint64_t> seed;
  std::optional<std::string> dataDir;
  std::optional<std::string> screenshot;
  std::optional<std::string> replay;
  std::optional<std::string> adHost;
  std::optional<std::string> trace;
  std::optional<std::string> record;  // --record: autoplay's pointer events as a touch script
  std::string renderer = "auto";      // how a window draws: "auto", "gpu" or "software"
  bool autoplay = false;
  std::optional<std::string> frameTimes;
  // The tools.
  game::ProgressOptions progress;
  game::ContactSheetOptions contactSheet;
  game::MockupsOptions mockups;
  game::HairLayoutsOptions hairLayouts;
};

/// What parsing decided: run with the options, or exit at once with `exitCode`
/// (0 after printing a help text, 2 after a one-line error on `err`).
struct Parsed {
  bool run = false;
  int exitCode = 0;
  Options options;
};

/// Parses the arguments after the program name; help goes to `out`, errors to `err`.
Parsed ParseCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
