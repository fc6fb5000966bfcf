#pragma once
// The record written to and read from the save file: the six progress values
// in their file order.

#include <cstdint>
#include <string>
#include <vector>

#include "game/state/IntList.h"

namespace game {

struct PlayerData {
  std::int32_t coin = 0;
  IntList mouse;
  std::int32_t loveStar = 0;
  std::int32_t levelNum = 0;
  std::int32_t leveldotNum = 0;
  bool firstGetSkin = false;

  bool operator==(const PlayerData&) const = default;
};

/// The six values of a new player.
PlayerData DefaultPlayerData();

/// Brings loaded values into the range later code indexes and counts with:
/// coin at least 0, loveStar 0 to 22502499 (the last count with a love level),
/// levelNum 0 to one below the 32-bit maximum, leveldotNum 0 to 4, list
/// entries 1 to 15 without repeats (others are removed from the list, by the
/// list's own removal).
/// Returns one line per change.
std::vector<std::string> MendPlayerData(PlayerData& data);

}  // namespace game
