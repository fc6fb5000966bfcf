#pragma once
// `snip-salon progress [--data-dir DIR]`: prints, as JSON, the progress the
// game would load from the save file there, or the defaults and why. Changes
// no file and creates no folder.

namespace game {

/// Runs the command. `argv[0]` is the program or command name; when argv[1]
/// is "progress" it is skipped too. Returns the process exit code: 0 when the
/// progress was printed, 2 for a bad command line.
int RunProgressCommand(int argc, char** argv);

}  // namespace game
