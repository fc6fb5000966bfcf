#pragma once
// The round's shared state: what play, the panels and the level flow all
// read, kept below them so that none of them reaches into another for it.
// The classes that own each value by name refer to it here
// (ProgressManager::isOver, ShopPanelManager::isShopShow,
// ScheduleManager::isSchedule, LevelManager::levelNum and leveldotNum).

#include <cstdint>

#include "game/state/GameStatics.h"
#include "game/state/LevelProgress.h"

namespace game::round {

/// Current level; 0 is the tutorial level (stored with the player progress).
inline std::int32_t& levelNum = progress::levelNum;
/// Customers already won in the current level, 0 to 4 (4: the VIP is on screen).
inline std::int32_t& leveldotNum = progress::leveldotNum;

/// The haircut is over: set at each result, cleared when the next customer
/// has arrived. True until the first customer arrives.
inline bool isOver = true;
/// The shop covers the play area.
inline bool shopShown = false;
/// The collection screen covers the play area.
inline bool collectionShown = false;

/// True while something keeps the clipper from following the finger.
inline bool ClipperHeld() { return isOver || shopShown || collectionShown; }

// In a header, so every program that reads the round registers its reset.
inline StaticReset resetRound{[] {
  isOver = true;
  shopShown = false;
  collectionShown = false;
}};

}  // namespace game::round
