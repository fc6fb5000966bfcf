/*
 * Supplies the values of a new player and repairs loaded ones in place. MendPlayerData clamps the
 * numbers first and then filters the clipper list, adding a message for each change, so an empty
 * result means the data was already in range.
 */
#include "game/state/PlayerData.h"

#include <limits>

#include "game/state/Data.h"

namespace game {
namespace {

// Locked-clipper numbers are shop positions; clipper 0 is always unlocked.
constexpr std::int32_t kFirstLockable = 1;
constexpr std::int32_t kLastLockable = 15;
constexpr std::int32_t kLastDot = 4;
// The last star count with a love level: the thresholds end at 22502500.
constexpr std::int32_t kLastLoveStar = 22502499;
// The next level must still be a 32-bit count.
constexpr std::int32_t kLastLevel = std::numeric_limits<std::int32_t>::max() - 1;

}  // namespace

// Differs from a plain PlayerData{}, whose coin is 0 and whose firstGetSkin is false.
PlayerData DefaultPlayerData() {
  PlayerData data;
  data.coin = 30;
  data.mouse = DefaultMouse();
  data.loveStar = 0;
  data.levelNum = 0;
  data.leveldotNum = 0;
  data.firstGetSkin = true;
  return data;
}

std::vector<std::string> MendPlayerData(PlayerData& data) {
  std::vector<std::string> mends;
  auto atLeast = [&](std::int32_t& value, std::int32_t low, std::string_view name) {
    if (value >= low) return;
    mends.push_back(std::string(name) + " " + std::to_string(value) + " raised to " + std::to_string(low));
    value = low;
  };
  auto atMost = [&](std::int32_t& value, std::int32_t high, std::string_view name) {
    if (value <= high) return;
    mends.push_back(std::string(name) + " " + std::to_string(value) + " lowered to " + std::to_string(high));
    value = high;
  };
  atLeast(data.coin, 0, "coin");
  atLeast(data.loveStar, 0, "loveStar");
  atMost(data.loveStar, kLastLoveStar, "loveStar");
  atLeast(data.levelNum, 0, "levelNum");
  atMost(data.levelNum, kLastLevel, "levelNum");
  atLeast(data.leveldotNum, 0, "leveldotNum");
  atMost(data.leveldotNum, kLastDot, "leveldotNum");

  bool seen[kLastLockable + 1] = {};
  // The index moves on only past a kept entry, because RemoveAt shifts the next one into place i.
  // With 3, 3, 20 the second 3 goes as repeated, then 20 as out of range, leaving 3 and a list
  // version 2 higher.
  for (std::int32_t i = 0; i < data.mouse.Count();) {
    std::int32_t n = data.mouse[i];
    bool inRange = n >= kFirstLockable && n <= kLastLockable;
    // The range test must come first, since n comes from the file and would otherwise index
    // outside seen.
    if (inRange && !seen[n]) {
      seen[n] = true;
      ++i;
      continue;
    }
    mends.push_back("mouse entry " + std::to_string(n) + (inRange ? " repeated" : " out of range 1 to 15") +
                    ", removed");
    data.mouse.RemoveAt(i);
  }
  return mends;
}

}  // namespace game
