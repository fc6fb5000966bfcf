// The clip reader: an accepted clip has curves of strictly increasing keys
// and evaluates to finite values everywhere on and off its length.

#include <cmath>
#include <string_view>

#include "engine/anim/AnimationClip.h"
#include "fuzz/harness/Harness.h"

namespace fuzz {

int Clip(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto clip = engine::ParseClip(text, "fuzz");
  if (!clip) return 0;
  Check(std::isfinite(clip->length) && clip->length >= 0, "the length is finite and not negative");
  for (const auto& curve : clip->curves) {
    Check(!curve.keys.empty(), "a curve has a key");
    for (std::size_t i = 1; i < curve.keys.size(); ++i)
      Check(curve.keys[i - 1].time < curve.keys[i].time, "keys are in strictly increasing time");
    for (float t : {-1.0f, 0.0f, clip->length * 0.5f, clip->length, clip->length + 1})
      Check(std::isfinite(curve.Evaluate(t)), "a curve's value is finite");
  }
  return 0;
}

}  // namespace fuzz
