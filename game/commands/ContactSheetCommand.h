#pragma once
// `snip-salon contact-sheet`: every sprite of the manifest with its name,
// native size and pivot, on numbered pages, drawn headless through the
// engine's own renderer and the scene builders' layout placer, so what it
// shows is what the game draws. The command line is parsed in app/.

#include <string>

#include "engine/math/Math.h"

namespace game {

struct ContactSheetOptions {
  /// Pages go to OUT-1.png, OUT-2.png, ... beside it.
  std::string out = "contact-sheet.png";
  /// The built assets; empty: the current asset root.
  std::string assets;
  /// The page size in pixels.
  engine::Vec2 screen{1080, 1920};
};

/// Writes the pages and prints their paths. Returns the exit code: 0 done,
/// 1 a failed run (missing art, a page that cannot be written).
int RunContactSheetCommand(const ContactSheetOptions& options);

}  // namespace game
