#pragma once
// The record written to and read from the save file: the six progress values
// in their file order.

#include <cstdint>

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

}  // namespace game
