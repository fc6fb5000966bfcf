#pragma once
// `snip-salon mockups`: the main screens composed headless by the game's own
// screen builders, from the art where layout.json places it, with a
// customer mid-cut and made-up progress. The command line is parsed in app/.

#include <string>

namespace game {

struct MockupsOptions {
  /// Where mockup-play.png, mockup-win.png, mockup-shop.png and
  /// mockup-collection.png go (made when missing).
  std::string outDir = ".";
  /// The built assets; empty: the current asset root.
  std::string assets;
};

/// Writes the four mock-ups (1080 x 1920) and prints their paths. Returns the
/// exit code: 0 done, 1 a failed run.
int RunMockupsCommand(const MockupsOptions& options);

}  // namespace game
