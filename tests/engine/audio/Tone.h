#pragma once
// Test clips and measurements of rendered stereo float frames.

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <span>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine::test {

constexpr int kRate = 48000;

/// A mono sine of `hz` for `seconds`, then `silence` seconds of zeros.
inline std::vector<std::int16_t> Sine(double hz, double seconds, double silence = 0, double amplitude = 0.25) {
  const auto tone = static_cast<std::size_t>(seconds * kRate);
  std::vector<std::int16_t> s(tone + static_cast<std::size_t>(silence * kRate), 0);
  for (std::size_t i = 0; i < tone; ++i)
    s[i] = static_cast<std::int16_t>(std::lround(32767 * amplitude * std::sin(2 * std::numbers::pi * hz * i / kRate)));
  return s;
}

inline std::shared_ptr<AudioClip> SineClip(double hz, double seconds, double silence = 0) {
  return AudioClip::FromSamples(Sine(hz, seconds, silence), 1, kRate, "sine");
}

/// Root mean square of the left channel of interleaved stereo frames.
inline double Rms(std::span<const float> stereo) {
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t i = 0; i < stereo.size(); i += 2, ++n) sum += double(stereo[i]) * stereo[i];
  return n ? std::sqrt(sum / n) : 0;
}

/// Frequency of the left channel from its rising zero crossings, interpolated between frames.
inline double Frequency(std::span<const float> stereo, int rate) {
  double first = -1, last = -1;
  int crossings = 0;
  for (std::size_t i = 2; i < stereo.size(); i += 2) {
    const float a = stereo[i - 2], b = stereo[i];
    if (a < 0 && b >= 0) {
      const double t = (i / 2 - 1 + a / (a - b)) / rate;
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  }
  return crossings > 1 ? (crossings - 1) / (last - first) : 0;
}

}  // namespace engine::test
