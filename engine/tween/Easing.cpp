/*
 * Maps a time fraction to an eased one with a closed formula per curve. InOut curves join two
 * halves at t = 0.5; Back curves leave the 0..1 range on the way.
 */
#include "engine/tween/Easing.h"

#include <cmath>

namespace engine {

float Evaluate(Ease ease, float t) {
  constexpr float c1 = 1.70158f;
  constexpr float c2 = c1 * 1.525f;
  // Being c1 + 1, it makes OutBack start at 0: 1 - c3 + c1 = 0.
  constexpr float c3 = c1 + 1;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      // The halves mirror each other: 0.25 gives 0.125 and 0.75 gives 0.875.
      return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutQuart:
      return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutBack:
      return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    case Ease::InOutBack:
      return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                      : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
  }
  return t;
}

}  // namespace engine
