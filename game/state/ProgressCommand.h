#pragma once
// `snip-salon progress [--data-dir DIR]`: prints, as JSON, the progress the
// game would load from the save file there, or the defaults and why. Changes
// no file and creates no folder.

namespace game {

/// Runs the command on main()'s arguments: argv[0] is the program, the word
/// "progress" is skipped wherever it stands, and the options may come before
/// or after it. Returns the process exit code: 0 when the progress was
/// printed, 2 for a bad command line.
int RunProgressCommand(int argc, char** argv);

}  // namespace game
