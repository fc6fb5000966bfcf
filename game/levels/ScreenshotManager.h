#pragma once
// The first-skin flag, one of the six player-progress values.

#include "game/state/LevelProgress.h"

namespace game {

class ScreenshotManager {
 public:
  /// True until the player has taken the free first clipper skin (stored in
  /// game/state/LevelProgress.h).
  static inline bool& firstGetSkin = progress::firstGetSkin;
};

}  // namespace game
