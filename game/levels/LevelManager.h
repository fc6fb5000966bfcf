#pragma once
// Where the player stands in the game: two of the six player-progress values,
// and where each customer's result goes.
//
// Until the level loop is built, the game scene handles results itself: it
// sets `resultHandler`, which on a win must first call DestoryAll() on the
// customer (the remaining true hair is cut into the meter; it does nothing
// once the haircut is over), and then logs the result and brings the next
// customer. GetResult marks the haircut over once the handler returns.

#include <cstdint>
#include <functional>

#include "engine/io/Log.h"
#include "game/play/ProgressManager.h"
#include "game/state/Instance.h"
#include "game/state/LevelProgress.h"

namespace game {

class LevelManager {
 public:
  /// Current level; 0 is the tutorial level (stored in game/state/LevelProgress.h).
  static inline std::int32_t& levelNum = progress::levelNum;
  /// Customers already won in the current level, 0 to 4 (4: the VIP is on screen).
  static inline std::int32_t& leveldotNum = progress::leveldotNum;

  // Stand-in for the level loop's component, so that the win panel can hand
  // over to it: replaced when the level loop lands.
  static inline SingleInstance<LevelManager> Instance;
  virtual ~LevelManager() = default;
  /// After a win, when the player leaves the win panel: the next customer.
  virtual void InitNext() {}

  /// What the game scene does with a customer's result (true: a win).
  static inline std::function<void(bool)> resultHandler;

  /// Takes the meter's result for the customer on screen (true: a win) and
  /// ends the haircut, so each customer gets one result.
  static void GetResult(bool trueorfalse) {
    if (resultHandler)
      resultHandler(trueorfalse);
    else
      engine::log::Warn(std::string("LevelManager: a ") + (trueorfalse ? "win" : "loss") + " with no result handler");
    ProgressManager::isOver = true;
  }
};

}  // namespace game
