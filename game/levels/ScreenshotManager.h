#pragma once
// The first-skin flag, one of the six player-progress values.

namespace game {

class ScreenshotManager {
 public:
  /// True until the player has taken the free first clipper skin.
  static inline bool firstGetSkin = true;
};

}  // namespace game
