#pragma once
// Crafted PNG files for the decoder's tests: real files with one field of
// their header changed and its checksum made right again.

#include <cstdint>
#include <span>
#include <vector>

namespace engine::crafted {

/// The CRC-32 that PNG chunks carry.
inline std::uint32_t PngCrc(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = 0xffffffffu;
  for (std::uint8_t b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xedb88320u ^ (crc >> 1) : crc >> 1;
  }
  return crc ^ 0xffffffffu;
}

inline void PutBigEndian32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

/// `png` (a whole file) with the header's width and height replaced and its
/// checksum fixed, so that only the size is wrong.
inline std::vector<std::uint8_t> WithHeaderSize(std::vector<std::uint8_t> png, std::uint32_t width,
                                                std::uint32_t height) {
  PutBigEndian32(&png[16], width);
  PutBigEndian32(&png[20], height);
  PutBigEndian32(&png[29], PngCrc({&png[12], 17}));
  return png;
}

}  // namespace engine::crafted
