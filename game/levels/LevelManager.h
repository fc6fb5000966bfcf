#pragma once
// Where the player stands in the game: two of the six player-progress values.

#include <cstdint>

#include "game/state/LevelProgress.h"

namespace game {

class LevelManager {
 public:
  /// Current level; 0 is the tutorial level (stored in game/state/LevelProgress.h).
  static inline std::int32_t& levelNum = progress::levelNum;
  /// Customers already won in the current level, 0 to 4 (4: the VIP is on screen).
  static inline std::int32_t& leveldotNum = progress::leveldotNum;
};

}  // namespace game
