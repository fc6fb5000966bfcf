#pragma once
// `snip-salon contact-sheet`: every sprite of the manifest with its name,
// native size and pivot, on numbered pages, drawn headless through the
// engine's own renderer and the scene builders' layout placer, so what it
// shows is what the game draws.

namespace game {

/// `snip-salon contact-sheet [--out FILE] [--screen WxH] [--assets DIR]`:
/// writes pages FILE-1.png, FILE-2.png, ... (default contact-sheet-N.png in
/// the working directory) of the logical screen size (default 1080 x 1920).
/// Returns the exit code: 0 done, 1 a failed run, 2 a bad command line.
int RunContactSheetCommand(int argc, char** argv);

}  // namespace game
