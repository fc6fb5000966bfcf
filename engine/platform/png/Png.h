#pragma once
// PNG encoding and decoding of textures.
//
// Encoding writes a 24-bit RGB PNG for RGB24 textures (captures, photos) and
// a 32-bit RGBA PNG for RGBA32 ones. Decoding accepts any PNG (palette, grey,
// 16-bit, interlaced) and gives an RGBA32 texture when the file has alpha or
// transparency, RGB24 otherwise. Neither call crashes on bad input: the
// header is checked before anything is decoded, pictures wider or taller than
// kMaxPngSide are refused, and running out of memory while decoding makes the
// file unreadable like any other fault.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/io/Texture.h"

namespace engine {

/// The largest width and height DecodePng reads (a picture at the limit takes 256 MB).
inline constexpr int kMaxPngSide = 8192;

/// The PNG file bytes of `texture`; empty (with a log line) when the texture
/// is empty or encoding fails.
std::vector<std::uint8_t> EncodePng(const Texture& texture);

/// The texture in the PNG `bytes`; nullopt (with a log line) for anything that
/// is not a complete, valid PNG of at most kMaxPngSide x kMaxPngSide pixels,
/// and when there is not enough memory to decode it.
std::optional<Texture> DecodePng(std::span<const std::uint8_t> bytes);

/// A texture of the PNG `bytes` whose pixels are decoded when first used
/// (drawn or read) straight into its buffer; its size and format come from
/// the header, checked now as DecodePng checks it (nullopt with a log line).
/// A file damaged past its header decodes, when first used, as transparent
/// pixels with a log line. The texture keeps the bytes, so that its pixels
/// can be freed while unused (Texture::ReleasePixels) and decoded again.
std::optional<Texture> DecodePngLater(std::vector<std::uint8_t> bytes);

/// Decoded pixels that are not yet a texture: what a worker thread hands back
/// (textures are made and let go on the main thread).
struct DecodedPicture {
  int width = 0, height = 0;
  TextureFormat format = TextureFormat::RGBA32;
  std::vector<std::uint8_t> rgba;  // RGBA8, rows from the top
  bool scaledDown = false;         // the file's picture was larger than asked for
  /// A texture of these pixels.
  Texture ToTexture() const;
};

/// The picture in the PNG `bytes` no larger than `maxSide` on either side:
/// a larger one is scaled down, its aspect kept, each pixel the average of
/// the file's pixels it covers, decoded a row at a time, so that a huge
/// file never takes its full size in memory. Refused as DecodePng refuses
/// (nullopt with a log line), and so is a larger picture that is
/// interlaced (its rows come in several passes). Safe on any thread.
std::optional<DecodedPicture> DecodePngToFit(std::span<const std::uint8_t> bytes, int maxSide);

/// The texture in the PNG `bytes`, decoded now and refused as DecodePng
/// refuses it, that keeps the bytes as DecodePngLater's does.
std::optional<Texture> DecodePngKeepingBytes(std::vector<std::uint8_t> bytes);

}  // namespace engine
