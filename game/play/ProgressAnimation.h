#pragma once
// One of the meter's end icons: it pulses between `maximum` and `minimum`
// scale, faster the closer the meter is to its end (`progress`: Left for the
// empty end, Right for the full end). Each half cycle lasts
// 1 / (x * 5 + 0.1) seconds, x being how far past the middle the meter is
// towards this icon's end (0 on the far side): 10 s at or beyond the middle,
// about 0.38 s at the icon's own end.

#include "engine/core/Component.h"
#include "game/play/Progress.h"

namespace game {

class ProgressAnimation : public engine::Copyable<ProgressAnimation> {
 public:
  float minimum = 0.5f;
  float maximum = 1;
  /// Phase of the current half cycle, 0 to 1.
  float t = 0;
  Progress progress = Progress::Left;

  /// Advances the pulse and scales the icon.
  void Tick() override;
};

}  // namespace game
