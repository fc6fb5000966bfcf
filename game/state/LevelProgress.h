#pragma once
// Where three of the six player-progress values are stored. The game reads
// and writes them as LevelManager::levelNum, LevelManager::leveldotNum
// (game/levels, through game/round) and ScreenshotManager::firstGetSkin
// (game/ui), which refer to these; they live here, below the level code, so
// that loading and saving reach all six values without depending on it.

#include <cstdint>

namespace game::progress {

/// Current level; 0 is the tutorial level.
inline std::int32_t levelNum = 0;
/// Customers already won in the current level, 0 to 4 (4: the VIP is on screen).
inline std::int32_t leveldotNum = 0;
/// True until the player has taken the free first clipper skin.
inline bool firstGetSkin = true;

}  // namespace game::progress
