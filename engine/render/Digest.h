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
