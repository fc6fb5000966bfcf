#pragma once
// A seedable random source. Integer draws exclude the upper bound, float
// draws include both ends. The sequence is fixed by the seed on every
// platform (no standard-library distributions).

#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0x5eed) { Seed(seed); }

  /// Restarts the sequence from a seed.
  void Seed(std::uint64_t seed);
  /// A uniformly drawn integer in [lo, hi); lo when hi <= lo.
  int Range(int lo, int hi);
  /// A uniformly drawn float in [lo, hi], both ends included.
  float Range(float lo, float hi);
  /// A float in [0, 1], both ends included.
  float Value() { return Range(0.0f, 1.0f); }
  /// The next raw 64-bit draw.
  std::uint64_t Next();

 private:
  std::uint64_t state_[4];
};

}  // namespace engine
