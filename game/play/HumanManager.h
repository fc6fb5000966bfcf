#pragma once
// The customer on screen. So far only what the meter calls on it; assembly,
// the hair dots and the face's reactions fill the rest in.
//
// The two calls are virtual so that a test of the meter can stand in for a
// customer without assembling one.

#include <cstdint>

#include "engine/core/Component.h"

namespace game {

class HumanManager : public engine::Component {
 public:
  /// Shows the expression step for a meter reading (1/835 to 1).
  virtual void ChangeSpriteByProgress(float progress) = 0;
  /// The number of dot objects in the true-hair groups (a cut dot counts
  /// until it is destroyed).
  virtual std::int32_t GetTrueHairLength() = 0;
  /// Cuts every uncut true-hair dot, unless the haircut is over (comes with the customer's assembly).
  void DestoryAll() {}
};

}  // namespace game
