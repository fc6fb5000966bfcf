// PNG encoding and decoding through SDL2_image on memory streams.
#include "engine/io/Png.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/io/Log.h"

namespace engine {

namespace {

// A write-only SDL stream that appends to a byte vector.
struct VectorStream {
  // Not owned: it points at EncodePng's result, which must outlive the stream.
  std::vector<std::uint8_t>* bytes;
  // May lie past the end after a seek; the next write then fills the gap with zeros.
  std::size_t position = 0;
};

Sint64 StreamSize(SDL_RWops* rw) {
  return static_cast<Sint64>(static_cast<VectorStream*>(rw->hidden.unknown.data1)->bytes->size());
}

Sint64 StreamSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  auto* s = static_cast<VectorStream*>(rw->hidden.unknown.data1);
  // Any whence other than SET and CUR counts from the current end of the vector.
  Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? static_cast<Sint64>(s->position) : StreamSize(rw);
  Sint64 to = base + offset;
  // SDL_SetError returns -1, the failure value of a seek, and the position stays as it was.
  if (to < 0) return SDL_SetError("seek before the start");
  s->position = static_cast<std::size_t>(to);
  return to;
}

size_t StreamRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

size_t StreamWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  auto* s = static_cast<VectorStream*>(rw->hidden.unknown.data1);
  const std::size_t n = size * count;
  // Grows but never shrinks, so going back to overwrite earlier bytes keeps those after them. With
  // 10 bytes held, writing 4 at position 8 makes 12.
  if (s->position + n > s->bytes->size()) s->bytes->resize(s->position + n);
  std::memcpy(s->bytes->data() + s->position, data, n);
  s->position += n;
  // SDL expects the number of objects written here, not the number of bytes.
  return count;
}

// Frees only the SDL handle; the vector with the encoded bytes stays with EncodePng.
int StreamClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

// True when the decoded surface can hold transparent pixels: an alpha
// channel, a colour key, or a palette entry that is not opaque (tRNS).
bool HasTransparency(SDL_Surface* surface) {
  // SDL_GetColorKey returns 0 when the surface has a key, so success here means some pixels may be
  // transparent.
  Uint32 key = 0;
  if (SDL_ISPIXELFORMAT_ALPHA(surface->format->format) || SDL_GetColorKey(surface, &key) == 0) return true;
  if (const SDL_Palette* palette = surface->format->palette)
    for (int i = 0; i < palette->ncolors; ++i)
      if (palette->colors[i].a != 255) return true;
  return false;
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
    // Texture pixels take four bytes even in RGB24, so the source step is width * 4 for both
    // formats.
    const std::uint8_t* in = &src[static_cast<std::size_t>(y) * texture.width() * 4];
    // Surface rows may be padded, so they are found by pitch: five RGB pixels fill 15 bytes of a
    // 16-byte row.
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
  // The final 1 makes the save close the stream through StreamClose, so rw must not be freed again
  // below.
  const int status = IMG_SavePNG_RW(surface, rw, 1);
  SDL_FreeSurface(surface);
  if (status != 0) {
    log::Error(std::string("EncodePng: ") + IMG_GetError());
    // A failed save may have written part of a file; clearing it keeps the rule that empty means
    // failure.
    bytes.clear();
  }
  return bytes;
}

std::optional<Texture> DecodePng(std::span<const std::uint8_t> bytes) {
  // SDL takes the length as an int, so a size above 0x7fffffff would not survive the cast below.
  if (bytes.empty() || bytes.size() > 0x7fffffff) {
    log::Error("DecodePng: no bytes, or too many");
    return std::nullopt;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return std::nullopt;
  // IMG_isPNG puts the stream back where it was, so the load below still starts at the signature.
  if (!IMG_isPNG(rw)) {
    SDL_RWclose(rw);
    log::Error("DecodePng: the bytes are not a PNG file");
    return std::nullopt;
  }
  // The 1 closes rw whether or not loading succeeds, which is why the failure branch does not
  // close it.
  SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, "PNG");
  if (!loaded) {
    log::Error(std::string("DecodePng: ") + IMG_GetError());
    return std::nullopt;
  }
  // Asked before the conversion, because an RGBA32 surface has an alpha channel whatever the file
  // held.
  const bool alpha = HasTransparency(loaded);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    log::Error(std::string("DecodePng: ") + SDL_GetError());
    return std::nullopt;
  }
  Texture texture(rgba->w, rgba->h, alpha ? TextureFormat::RGBA32 : TextureFormat::RGB24);
  auto out = texture.MutablePixels();
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(&out[static_cast<std::size_t>(y) * rgba->w * 4],
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                static_cast<std::size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  if (!alpha)
    for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 255;
  return texture;
}

}  // namespace engine
