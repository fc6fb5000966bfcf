/*
 * Pulses the icon by moving its scale between two bounds at a pace read from the meter.
 */
#include "game/play/ProgressAnimation.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/math/Math.h"
#include "game/play/ProgressManager.h"

namespace game {

void ProgressAnimation::Tick() {
  const float p = ProgressManager::GetProgress();
  const float x = std::max(0.0f, progress == Progress::Left ? 0.5f - p : p - 0.5f);
  t += engine().time().deltaTime() * (x * 5 + 0.1f);
  const float s = engine::Lerp(maximum, minimum, t);
  object().SetLocalScale({s, s, 1});
  if (t >= 1) {
    // Swapped bounds make t = 0 the scale just reached, so the pulse turns without a jump.
    std::swap(minimum, maximum);
    t = 0;
  }
}

}  // namespace game
