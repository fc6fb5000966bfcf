/*
 * Draws repeatable random numbers: Seed expands one number into four state words, and both Range
 * methods scale what Next returns while advancing them.
 */
#include "engine/io/Random.h"

namespace engine {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::Seed(std::uint64_t seed) {
  // SplitMix mixes four different counter values reversibly, so the words differ and can't all be
  // zero, a state Next would never leave.
  for (auto& s : state_) s = SplitMix(seed);
}

std::uint64_t Random::Next() {  // xoshiro256**
  const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 45);
  return result;
}

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
  // Rejection keeps the draw uniform for spans that do not divide 2^64.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  // For a span of 10 the limit ends in 610, so the six highest values are drawn again.
  std::uint64_t x;
  do x = Next();
  while (x >= limit);
  return static_cast<int>(lo + static_cast<std::int64_t>(x % span));
}

float Random::Range(float lo, float hi) {
  constexpr std::uint64_t kSteps = 1ull << 24;
  const std::uint64_t k = Next() % (kSteps + 1);  // 0 .. 2^24 inclusive
  // A float holds each k exactly, and k = 2^24 gives t = 1.
  const float t = static_cast<float>(k) / static_cast<float>(kSteps);
  return lo + (hi - lo) * t;
}

}  // namespace engine
