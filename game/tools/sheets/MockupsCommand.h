#pragma once
// `snip-salon mockups`: the main screens composed headless by the game's own
// screen builders, from the art where layout.json places it, with a
// customer mid-cut and made-up progress.

namespace game {

/// `snip-salon mockups [--out-dir DIR] [--assets DIR]`: writes mockup-play.png,
/// mockup-win.png, mockup-shop.png and mockup-collection.png (1080 x 1920)
/// into DIR (default the working directory). Returns the exit code: 0 done,
/// 1 a failed run, 2 a bad command line.
int RunMockupsCommand(int argc, char** argv);

}  // namespace game
