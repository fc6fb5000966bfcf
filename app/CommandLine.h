#pragma once
// The command line of snip-salon: play in a window or headless, and the
// sub-commands for tools and checks.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace app {

struct Options {
  std::string command;                   // empty: play; else "progress", "hair-layouts", "file-test", "line-test", ...
  std::vector<std::string> commandArgs;  // everything after the sub-command
  bool headless = false;
  std::optional<std::uint64_t> frames;
  engine::Vec2 screen{1080, 1920};
  std::optional<std::uint64_t> seed;
  std::optional<std::string> dataDir;
  std::optional<std::string> screenshot;
  std::optional<std::string> replay;
  std::optional<std::string> adHost;
  std::optional<std::string> trace;
  std::string renderer = "gpu";  // "gpu" or "software": how a window draws
  bool help = false;
};

/// Parses argv; on a bad option returns nullopt and sets `error`.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

/// The --help text.
std::string HelpText();

}  // namespace app
