// PNG encoding and decoding through SDL2_image on memory streams.
#include "engine/platform/png/Png.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string>

#include "engine/io/Log.h"

namespace engine {

namespace {

// A write-only SDL stream that appends to a byte vector.
struct VectorStream {
  std::vector<std::uint8_t>* bytes;
  std::size_t position = 0;
};

Sint64 StreamSize(SDL_RWops* rw) {
  return static_cast<Sint64>(static_cast<VectorStream*>(rw->hidden.unknown.data1)->bytes->size());
}

Sint64 StreamSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  auto* s = static_cast<VectorStream*>(rw->hidden.unknown.data1);
  Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? static_cast<Sint64>(s->position) : StreamSize(rw);
  Sint64 to = base + offset;
  if (to < 0) return SDL_SetError("seek before the start");
  s->position = static_cast<std::size_t>(to);
  return to;
}

size_t StreamRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

size_t StreamWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  auto* s = static_cast<VectorStream*>(rw->hidden.unknown.data1);
  const std::size_t n = size * count;
  try {
    if (s->position + n > s->bytes->size()) s->bytes->resize(s->position + n);
  } catch (const std::bad_alloc&) {
    // No exception may cross the encoder's C frames; a short write fails the encoding instead.
    SDL_OutOfMemory();
    return 0;
  }
  std::memcpy(s->bytes->data() + s->position, data, n);
  s->position += n;
  return count;
}

int StreamClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

// True when the decoded surface can hold transparent pixels: an alpha
// channel, a colour key, or a palette entry that is not opaque (tRNS).
bool HasTransparency(SDL_Surface* surface) {
  Uint32 key = 0;
  if (SDL_ISPIXELFORMAT_ALPHA(surface->format->format) || SDL_GetColorKey(surface, &key) == 0) return true;
  if (const SDL_Palette* palette = surface->format->palette)
    for (int i = 0; i < palette->ncolors; ++i)
      if (palette->colors[i].a != 255) return true;
  return false;
}

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The CRC-32 that PNG chunks carry.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = 0xffffffffu;
  for (std::uint8_t b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xedb88320u ^ (crc >> 1) : crc >> 1;
  }
  return crc ^ 0xffffffffu;
}

// Checks that every chunk lies inside the bytes, up to the end chunk. The
// decoder's stream ignores short reads, so a chunk that claims more bytes
// than are left would have it read stale buffer contents past the end, and
// loop on them.
bool CheckChunks(std::span<const std::uint8_t> bytes) {
  for (std::size_t at = 8;;) {
    if (bytes.size() - at < 12) {
      log::Error("DecodePng: the file ends before its end chunk");
      return false;
    }
    const std::uint32_t length = BigEndian32(bytes.data() + at);
    if (length > 0x7fffffffu || length > bytes.size() - at - 12) {
      log::Error("DecodePng: a chunk runs past the end of the file");
      return false;
    }
    if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0) return true;
    at += 12 + length;
  }
}

// Checks the signature and the header chunk (which every PNG starts with), so
// that a picture too big to decode is refused before the decoder allocates
// for the size it claims.
bool CheckHeader(std::span<const std::uint8_t> bytes) {
  static constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin())) {
    log::Error("DecodePng: the bytes are not a PNG file");
    return false;
  }
  // Signature, then the chunk: length, type, 13 bytes of data, CRC.
  constexpr std::size_t kHeaderEnd = 8 + 4 + 4 + 13 + 4;
  if (bytes.size() < kHeaderEnd) {
    log::Error("DecodePng: the file ends inside its header");
    return false;
  }
  const std::uint8_t* chunk = bytes.data() + 8;
  if (BigEndian32(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0) {
    log::Error("DecodePng: the file does not start with a header chunk");
    return false;
  }
  if (Crc32({chunk + 4, 4 + 13}) != BigEndian32(chunk + 8 + 13)) {
    log::Error("DecodePng: the header's checksum is wrong");
    return false;
  }
  const std::uint32_t width = BigEndian32(chunk + 8);
  const std::uint32_t height = BigEndian32(chunk + 12);
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu) {
    log::Error("DecodePng: the header gives an impossible size, " + size);
    return false;
  }
  constexpr std::uint32_t kMax = kMaxPngSide;
  if (width > kMax || height > kMax) {
    log::Error("DecodePng: the picture is " + size + " pixels, more than the " + std::to_string(kMaxPngSide) + " x " +
               std::to_string(kMaxPngSide) + " that are read");
    return false;
  }
  return CheckChunks(bytes);
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Texture& texture) {
  std::vector<std::uint8_t> bytes;
  if (texture.empty()) {
    log::Error("EncodePng: the texture is empty");
    return bytes;
  }
  const bool rgb = texture.format() == TextureFormat::RGB24;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, texture.width(), texture.height(), rgb ? 24 : 32,
                                                        rgb ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    log::Error(std::string("EncodePng: ") + SDL_GetError());
    return bytes;
  }
  const auto src = texture.pixels();
  auto* dst = static_cast<std::uint8_t*>(surface->pixels);
  for (int y = 0; y < texture.height(); ++y) {
    const std::uint8_t* in = &src[static_cast<std::size_t>(y) * texture.width() * 4];
    std::uint8_t* out = dst + static_cast<std::size_t>(y) * surface->pitch;
    if (!rgb) {
      std::memcpy(out, in, static_cast<std::size_t>(texture.width()) * 4);
      continue;
    }
    for (int x = 0; x < texture.width(); ++x, in += 4, out += 3) {
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
    }
  }
  VectorStream stream{&bytes};
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    SDL_FreeSurface(surface);
    log::Error("EncodePng: out of memory");
    return bytes;
  }
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->size = StreamSize;
  rw->seek = StreamSeek;
  rw->read = StreamRead;
  rw->write = StreamWrite;
  rw->close = StreamClose;
  rw->hidden.unknown.data1 = &stream;
  const int status = IMG_SavePNG_RW(surface, rw, 1);
  SDL_FreeSurface(surface);
  if (status != 0) {
    log::Error(std::string("EncodePng: ") + IMG_GetError());
    bytes.clear();
  }
  return bytes;
}

std::optional<Texture> DecodePng(std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > 0x7fffffff) {
    log::Error("DecodePng: no bytes, or too many");
    return std::nullopt;
  }
  if (!CheckHeader(bytes)) return std::nullopt;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    log::Error(std::string("DecodePng: ") + SDL_GetError());
    return std::nullopt;
  }
  SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, "PNG");
  if (!loaded) {
    log::Error(std::string("DecodePng: ") + IMG_GetError());
    return std::nullopt;
  }
  const bool alpha = HasTransparency(loaded);
  Uint32 key = 0;
  // Palettes and colour keys need SDL's surface conversion; plain RGB and
  // RGBA pixels convert straight into the texture, which saves a copy.
  const bool direct = !SDL_ISPIXELFORMAT_INDEXED(loaded->format->format) && SDL_GetColorKey(loaded, &key) != 0;
  SDL_Surface* source = loaded;
  if (!direct) {
    source = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!source) {
      log::Error(std::string("DecodePng: ") + SDL_GetError());
      return std::nullopt;
    }
  }
  std::optional<Texture> texture;
  try {
    texture.emplace(source->w, source->h, alpha ? TextureFormat::RGBA32 : TextureFormat::RGB24);
  } catch (const std::bad_alloc&) {
    log::Error("DecodePng: not enough memory for a " + std::to_string(source->w) + " x " + std::to_string(source->h) +
               " picture");
    SDL_FreeSurface(source);
    return std::nullopt;
  }
  auto out = texture->MutablePixels();
  SDL_LockSurface(source);
  const int converted = SDL_ConvertPixels(source->w, source->h, source->format->format, source->pixels, source->pitch,
                                          SDL_PIXELFORMAT_RGBA32, out.data(), source->w * 4);
  SDL_UnlockSurface(source);
  SDL_FreeSurface(source);
  if (converted != 0) {
    log::Error(std::string("DecodePng: ") + SDL_GetError());
    return std::nullopt;
  }
  if (!alpha)
    for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 255;
  return texture;
}

}  // namespace engine
