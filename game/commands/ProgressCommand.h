#pragma once
// `snip-salon progress`: prints, as JSON, the progress the game would load
// from the save file in a data folder, or the defaults and why. Changes no
// file and creates no folder. The command line is parsed in app/.

#include <string>

namespace game {

struct ProgressOptions {
  /// The data folder; empty: the player's default one.
  std::string dataDir;
};

/// Prints the progress. Returns the process exit code (0: printed).
int RunProgressCommand(const ProgressOptions& options);

}  // namespace game
