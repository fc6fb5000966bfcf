// PNG encoding through SDL2_image on memory streams; decoding with libpng
// straight into the texture's buffer.
#include "engine/platform/png/Png.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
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

namespace {

// What the chunks before the image data say: the size and whether any pixel
// can be transparent (an alpha channel, or a tRNS chunk with an entry that
// is not opaque).
struct Facts {
  int width = 0, height = 0;
  bool alpha = false;
};

Facts ReadFacts(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* header = bytes.data() + 16;
  Facts f{static_cast<int>(BigEndian32(header)), static_cast<int>(BigEndian32(header + 4)), false};
  const std::uint8_t colourType = header[9];
  f.alpha = colourType == 4 || colourType == 6;
  for (std::size_t at = 8; !f.alpha && at + 12 <= bytes.size();) {
    const std::uint32_t length = BigEndian32(bytes.data() + at);
    const std::uint8_t* type = bytes.data() + at + 4;
    if (std::memcmp(type, "IDAT", 4) == 0 || length > bytes.size() - at - 12) break;
    if (std::memcmp(type, "tRNS", 4) == 0) {
      // A palette's entries may all be opaque; a grey or RGB key is a transparent colour.
      const std::uint8_t* data = type + 4;
      f.alpha = colourType != 3 || std::any_of(data, data + length, [](std::uint8_t a) { return a != 255; });
    }
    at += 12 + length;
  }
  return f;
}

struct Reading {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
  char error[200] = "";
};

void ReadBytes(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<Reading*>(png_get_io_ptr(png));
  if (n > r->bytes.size() - r->position) png_error(png, "the file ends early");
  std::memcpy(out, r->bytes.data() + r->position, n);
  r->position += n;
}

void Fail(png_structp png, png_const_charp message) {
  auto* r = static_cast<Reading*>(png_get_error_ptr(png));
  std::snprintf(r->error, sizeof r->error, "%s", message);
  png_longjmp(png, 1);
}

void Warn(png_structp, png_const_charp) {}

// Every kind of PNG comes out as 8-bit RGBA: palettes and grey expanded, a
// tRNS chunk turned into alpha, 16-bit channels cut to 8, opaque ones filled,
// interlaced passes put together. A header that no longer says `facts` is a
// fault (libpng leaves by longjmp to the caller's setjmp).
void AsRgba8(png_structp png, png_infop info, const Facts& facts) {
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (static_cast<int>(png_get_image_width(png, info)) != facts.width ||
      static_cast<int>(png_get_image_height(png, info)) != facts.height ||
      png_get_rowbytes(png, info) != static_cast<std::size_t>(facts.width) * 4)
    png_error(png, "the header changed while decoding");
}

// Runs `read` on a libpng reader of `bytes` whose chunks before the image
// data are read; the result is `read`'s, or false with the fault logged.
// libpng leaves by longjmp on a fault, back into this frame, past `read`'s:
// both may hold only plain values.
template <class Read>
bool ReadPng(std::span<const std::uint8_t> bytes, const Read& read) {
  Reading reading{bytes};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reading, Fail, Warn);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    log::Error("DecodePng: Out of memory");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    log::Error(std::string("DecodePng: ") + (reading.error[0] ? reading.error : "the image data is damaged"));
    return false;
  }
  png_set_read_fn(png, &reading, ReadBytes);
  png_read_info(png, info);
  const bool done = read(png, info);
  png_destroy_read_struct(&png, &info, nullptr);
  return done;
}

// Decodes the PNG `bytes` of a `facts`-sized picture as RGBA8 rows from the
// top straight into `out`.
bool DecodeInto(std::span<const std::uint8_t> bytes, const Facts& facts, std::uint8_t* out, png_bytep* rows) {
  return ReadPng(bytes, [&](png_structp png, png_infop info) {
    AsRgba8(png, info, facts);
    for (int y = 0; y < facts.height; ++y) rows[y] = out + static_cast<std::size_t>(y) * facts.width * 4;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
  });
}

// Decodes the PNG `bytes` of a `facts`-sized picture a row at a time into
// `line` (one row of RGBA8), handing each to `row`; false, with nothing
// handed, for an interlaced picture (its rows come in several passes).
bool DecodeRows(std::span<const std::uint8_t> bytes, const Facts& facts, std::uint8_t* line,
                const std::function<void(int, std::span<const std::uint8_t>)>* row, bool* interlaced) {
  return ReadPng(bytes, [&](png_structp png, png_infop info) {
    *interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    if (*interlaced) return false;
    AsRgba8(png, info, facts);
    const std::size_t bytesPerRow = static_cast<std::size_t>(facts.width) * 4;
    for (int y = 0; y < facts.height; ++y) {
      png_read_row(png, line, nullptr);
      (*row)(y, std::span<const std::uint8_t>(line, bytesPerRow));
    }
    png_read_end(png, nullptr);
    return true;
  });
}

bool DecodeInto(std::span<const std::uint8_t> bytes, const Facts& facts, std::span<std::uint8_t> out) {
  std::vector<png_bytep> rows;
  try {
    rows.resize(static_cast<std::size_t>(facts.height));
  } catch (const std::bad_alloc&) {
    log::Error("DecodePng: Out of memory");
    return false;
  }
  return DecodeInto(bytes, facts, out.data(), rows.data());
}

// A picture's bytes, decoded when its texture's pixels are used: first, and
// again after the texture freed them while unused.
class PngPixels : public PixelSource {
 public:
  PngPixels(std::vector<std::uint8_t> bytes, Facts facts)
      : bytes_(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes))), facts_(facts) {}
  bool Make(std::span<std::uint8_t> out) override {
    const bool ok = DecodeInto(*bytes_, facts_, out);
    if (!ok) log::Error("DecodePng: the picture stays transparent");
    return ok;
  }
  bool Repeatable() const override { return true; }
  bool Stream(const std::function<void(int y, std::span<const std::uint8_t>)>& row) override {
    std::vector<std::uint8_t> line;
    try {
      line.resize(static_cast<std::size_t>(facts_.width) * 4);
    } catch (const std::bad_alloc&) {
      return false;
    }
    bool interlaced = false;
    return DecodeRows(*bytes_, facts_, line.data(), &row, &interlaced);
  }
  // The bytes are shared, never changed: another thread may decode them.
  std::function<bool(std::span<std::uint8_t>)> Detached() const override {
    return [bytes = bytes_, facts = facts_](std::span<std::uint8_t> out) {
      const bool ok = DecodeInto(*bytes, facts, out);
      if (!ok) log::Error("DecodePng: the picture could not be decoded ahead; it is decoded when drawn");
      return ok;
    };
  }

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
  Facts facts_;
};

}  // namespace

std::optional<Texture> DecodePng(std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > 0x7fffffff) {
    log::Error("DecodePng: no bytes, or too many");
    return std::nullopt;
  }
  if (!CheckHeader(bytes)) return std::nullopt;
  const Facts facts = ReadFacts(bytes);
  // Decoded at once, through the same path as a later decoding.
  struct Now : PixelSource {
    std::span<const std::uint8_t> bytes;
    Facts facts;
    bool* ok;
    Now(std::span<const std::uint8_t> b, Facts f, bool* o) : bytes(b), facts(f), ok(o) {}
    bool Make(std::span<std::uint8_t> out) override { return *ok = DecodeInto(bytes, facts, out); }
  };
  bool ok = false;
  try {
    Texture texture(facts.width, facts.height, facts.alpha ? TextureFormat::RGBA32 : TextureFormat::RGB24,
                    std::make_unique<Now>(bytes, facts, &ok));
    texture.pixels();
    if (!ok) return std::nullopt;
    return texture;
  } catch (const std::bad_alloc&) {
    log::Error("DecodePng: not enough memory for a " + std::to_string(facts.width) + " x " +
               std::to_string(facts.height) + " picture");
    return std::nullopt;
  }
}

std::optional<Texture> DecodePngLater(std::vector<std::uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > 0x7fffffff) {
    log::Error("DecodePng: no bytes, or too many");
    return std::nullopt;
  }
  if (!CheckHeader(bytes)) return std::nullopt;
  const Facts facts = ReadFacts(bytes);
  return Texture(facts.width, facts.height, facts.alpha ? TextureFormat::RGBA32 : TextureFormat::RGB24,
                 std::make_unique<PngPixels>(std::move(bytes), facts));
}

Texture DecodedPicture::ToTexture() const {
  Texture texture(width, height, format);
  if (!rgba.empty()) std::memcpy(texture.MutablePixels().data(), rgba.data(), rgba.size());
  return texture;
}

std::optional<DecodedPicture> DecodePngToFit(std::span<const std::uint8_t> bytes, int maxSide) {
  if (bytes.empty() || bytes.size() > 0x7fffffff) {
    log::Error("DecodePng: no bytes, or too many");
    return std::nullopt;
  }
  if (!CheckHeader(bytes)) return std::nullopt;
  const Facts facts = ReadFacts(bytes);
  DecodedPicture out;
  out.format = facts.alpha ? TextureFormat::RGBA32 : TextureFormat::RGB24;
  maxSide = std::max(1, maxSide);
  try {
    if (facts.width <= maxSide && facts.height <= maxSide) {
      out.width = facts.width;
      out.height = facts.height;
      out.rgba.resize(static_cast<std::size_t>(facts.width) * facts.height * 4);
      if (!DecodeInto(bytes, facts, out.rgba)) return std::nullopt;
      return out;
    }
    // The longer side becomes maxSide; each output pixel averages the
    // block of file pixels that falls in it (blocks differ by one pixel at
    // most where the sizes do not divide).
    const double scale = static_cast<double>(maxSide) / std::max(facts.width, facts.height);
    out.width = std::clamp(static_cast<int>(std::lround(facts.width * scale)), 1, maxSide);
    out.height = std::clamp(static_cast<int>(std::lround(facts.height * scale)), 1, maxSide);
    out.scaledDown = true;
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(out.width) * 4);
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(out.width));
    std::vector<int> column(static_cast<std::size_t>(facts.width));
    for (int x = 0; x < facts.width; ++x)
      column[x] = static_cast<int>(static_cast<std::int64_t>(x) * out.width / facts.width);
    int outRow = 0;
    auto flush = [&] {
      std::uint8_t* dst = out.rgba.data() + static_cast<std::size_t>(outRow) * out.width * 4;
      for (int x = 0; x < out.width; ++x) {
        const std::uint32_t n = std::max<std::uint32_t>(counts[x], 1);
        for (int c = 0; c < 4; ++c) dst[x * 4 + c] = static_cast<std::uint8_t>((sums[x * 4 + c] + n / 2) / n);
      }
      std::fill(sums.begin(), sums.end(), 0u);
      std::fill(counts.begin(), counts.end(), 0u);
    };
    std::function<void(int, std::span<const std::uint8_t>)> row = [&](int y, std::span<const std::uint8_t> line) {
      const int to = static_cast<int>(static_cast<std::int64_t>(y) * out.height / facts.height);
      if (to != outRow) {
        flush();
        outRow = to;
      }
      for (int x = 0; x < facts.width; ++x) {
        std::uint32_t* sum = &sums[static_cast<std::size_t>(column[x]) * 4];
        for (int c = 0; c < 4; ++c) sum[c] += line[static_cast<std::size_t>(x) * 4 + c];
        ++counts[column[x]];
      }
    };
    std::vector<std::uint8_t> line(static_cast<std::size_t>(facts.width) * 4);
    bool interlaced = false;
    if (!DecodeRows(bytes, facts, line.data(), &row, &interlaced)) {
      if (interlaced)
        log::Error("DecodePng: the picture is " + std::to_string(facts.width) + " x " + std::to_string(facts.height) +
                   ", larger than the " + std::to_string(maxSide) + " pixels asked for, and interlaced; refused");
      return std::nullopt;
    }
    flush();
    return out;
  } catch (const std::bad_alloc&) {
    log::Error("DecodePng: not enough memory for a " + std::to_string(facts.width) + " x " +
               std::to_string(facts.height) + " picture");
    return std::nullopt;
  }
}

std::optional<Texture> DecodePngKeepingBytes(std::vector<std::uint8_t> bytes) {
  auto texture = DecodePngLater(std::move(bytes));
  if (!texture) return std::nullopt;
  try {
    texture->pixels();
  } catch (const std::bad_alloc&) {
    log::Error("DecodePng: not enough memory for a " + std::to_string(texture->width()) + " x " +
               std::to_string(texture->height()) + " picture");
    return std::nullopt;
  }
  // A texture gives up a source that failed to make its pixels.
  if (!texture->releasable()) return std::nullopt;
  return texture;
}

}  // namespace engine
