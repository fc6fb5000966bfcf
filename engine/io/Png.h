#pragma once
// PNG encoding and decoding of textures (implemented in the SDL seam).
//
// Encoding writes a 24-bit RGB PNG for RGB24 textures (captures, photos) and
// a 32-bit RGBA PNG for RGBA32 ones. Decoding accepts any PNG (palette, grey,
// 16-bit, interlaced) and gives an RGBA32 texture when the file has alpha or
// transparency, RGB24 otherwise. Neither call crashes on bad input.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

/// The PNG file bytes of `texture`; empty (with a log line) when the texture
/// is empty or encoding fails.
std::vector<std::uint8_t> EncodePng(const Texture& texture);

/// The texture in the PNG `bytes`; nullopt (with a log line) for anything that
/// is not a complete, valid PNG.
std::optional<Texture> DecodePng(std::span<const std::uint8_t> bytes);

}  // namespace engine
