#pragma once
// A quick 64-bit digest of bytes, for telling apart draws between frames
// (kept frames, kept layers). Not for anything that must resist a chosen input.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace engine::digest {

/// The starting value of a digest.
inline constexpr std::uint64_t kSeed = 0xCBF29CE484222325ull;

/// `h` with `size` bytes at `data` mixed in, eight at a time.
inline std::uint64_t Mix(std::uint64_t h, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  if (size >= 64) {
    // Four words at a time into four sums that do not wait for each other
    // (the vertices of a draw run to kilobytes), then folded into `h`.
    std::uint64_t lanes[4] = {h, h ^ 0x9E3779B97F4A7C15ull, h ^ 0xC2B2AE3D27D4EB4Full, h ^ 0x165667B19E3779F9ull};
    for (; size >= 32; size -= 32, p += 32)
      for (int i = 0; i < 4; ++i) {
        std::uint64_t w;
        std::memcpy(&w, p + i * 8, 8);
        lanes[i] = (lanes[i] ^ w) * 0x100000001B3ull;
        lanes[i] ^= lanes[i] >> 31;
      }
    for (std::uint64_t lane : lanes) {
      h = (h ^ lane) * 0x100000001B3ull;
      h ^= h >> 31;
    }
  }
  for (; size >= 8; size -= 8, p += 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * 0x100000001B3ull;
    h ^= h >> 31;
  }
  for (; size > 0; --size, ++p) h = (h ^ *p) * 0x100000001B3ull;
  return h;
}

/// `h` with the value `v` mixed in.
inline std::uint64_t Mix(std::uint64_t h, std::uint64_t v) { return Mix(h, &v, sizeof v); }

}  // namespace engine::digest
