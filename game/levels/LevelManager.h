#pragma once
// Where the player stands in the game: two of the six player-progress values.

#include <cstdint>

namespace game {

class LevelManager {
 public:
  /// Current level; 0 is the tutorial level.
  static inline std::int32_t levelNum = 0;
  /// Customers already won in the current level, 0 to 4 (4: the VIP is on screen).
  static inline std::int32_t leveldotNum = 0;
};

}  // namespace game
