#pragma once
// Three of the six player-progress values. They live for the whole run;
// changing scenes does not reset them. The other three are `levelNum` and
// `leveldotNum` of LevelManager and `firstGetSkin` of ScreenshotManager
// (stored in LevelProgress.h).

#include <cstdint>
#include <limits>

#include "game/state/IntList.h"

namespace game {

/// The locked-clipper list of a new player: 1 to 15, added one by one
/// (storage 16, `_size` 15, `_version` 15).
inline IntList DefaultMouse() {
  IntList list;
  for (std::int32_t n = 1; n <= 15; ++n) list.Add(n);
  return list;
}

/// `a + b`, held at the ends of the 32-bit range instead of overflowing.
inline std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

struct Data {
  /// Coins the player holds.
  static inline std::int32_t coin = 30;
  /// Numbers of the clippers still locked (clipper 0 is never in it).
  static inline IntList mouse = DefaultMouse();
  /// Love stars gathered over all won customers.
  static inline std::int32_t loveStar = 0;

  /// Adds coins without overflowing (a loaded file may hold any count).
  static void AddCoin(std::int32_t amount) { coin = SaturatingAdd(coin, amount); }
  /// Adds love stars without overflowing.
  static void AddLoveStar(std::int32_t amount) { loveStar = SaturatingAdd(loveStar, amount); }
};

}  // namespace game
