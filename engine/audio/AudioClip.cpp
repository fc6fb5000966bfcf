/*
 * Turns WAV bytes into clips and samples back into WAV bytes. Load reads a path and hands the
 * bytes to Parse, which walks the RIFF chunks, keeps the format it finds and, at the data chunk,
 * decodes the samples and passes them to FromSamples. That last step gives a clip its fields and
 * id, so its layout checks hold for decoded and generated sound alike. EncodeWav goes the other
 * way and writes the plain form that Parse accepts, a 44-byte header followed by the samples.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>
#include <cstring>
#include <optional>

#include "engine/io/Files.h"
#include "engine/io/Log.h"

namespace engine {

namespace {

constexpr int kMaxSampleRate = 384000;

// Building the value from bytes gives little-endian order on any host and needs no alignment of p.
// The top byte is widened to unsigned first, because 128 or more shifted left by 24 does not fit a
// signed int.
std::uint32_t U32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
bool Tag(const std::uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Byte by byte: GCC 12 at -O2 misreads a range insert here as an overflow.
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

std::shared_ptr<AudioClip> Reject(const std::string& name, const std::string& why) {
  log::Warn("audio: " + name + " is not a usable WAV file: " + why);
  return nullptr;
}

struct Format {
  int channels = 0;
  int sampleRate = 0;
};

// Checks a "fmt " chunk; the reason for refusal is written to `why`.
std::optional<Format> ReadFormat(const std::uint8_t* p, std::uint32_t size, std::string& why) {
  // The fields read below end at offset 16, so this check must come before them. Longer chunks are
  // accepted.
  if (size < 16) {
    why = "its format chunk is " + std::to_string(size) + " bytes";
    return std::nullopt;
  }
  std::uint16_t tag = U16(p);
  // The subformat's code occupies bytes 24 and 25, hence the minimum of 26. A shorter chunk keeps
  // 0xFFFE as its tag and is refused below as not PCM.
  if (tag == 0xFFFE && size >= 26) tag = U16(p + 24);  // WAVE_FORMAT_EXTENSIBLE: the subformat's code
  const int channels = U16(p + 2);
  const std::uint32_t rate = U32(p + 4);
  const int blockAlign = U16(p + 12);
  const int bits = U16(p + 14);
  // The first failing test supplies the reason. The block size comes last because it depends on a
  // valid channel count: 2 for mono, 4 for stereo.
  if (tag != 1)
    why = "format code " + std::to_string(tag) + " is not PCM";
  else if (bits != 16)
    why = std::to_string(bits) + "-bit samples (16 expected)";
  else if (channels != 1 && channels != 2)
    why = std::to_string(channels) + " channels (1 or 2 expected)";
  else if (rate == 0 || rate > kMaxSampleRate)
    why = "sample rate " + std::to_string(rate);
  else if (blockAlign != channels * 2)
    why = "block size " + std::to_string(blockAlign);
  else
    return Format{channels, static_cast<int>(rate)};
  return std::nullopt;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
  std::error_code error;
  auto bytes = files::ReadAll(path, error);
  if (!bytes) {
    log::Warn("audio: cannot read " + path + ": " + error.message());
    return nullptr;
  }
  return Parse(*bytes, path);
}

std::shared_ptr<AudioClip> AudioClip::Parse(std::span<const std::uint8_t> bytes, const std::string& name) {
  // The size field at offset 4 is not compared with the real length; the chunk walk below relies
  // on bytes.size() alone.
  if (bytes.size() < 12 || !Tag(bytes.data(), "RIFF") || !Tag(bytes.data() + 8, "WAVE"))
    return Reject(name, "no RIFF/WAVE header");
  std::optional<Format> format;
  std::size_t at = 12;
  // A chunk header takes 8 bytes, so a shorter tail ends the walk without an error of its own.
  while (at + 8 <= bytes.size()) {
    const std::uint8_t* chunk = bytes.data() + at;
    const std::uint32_t size = U32(chunk + 4);
    const std::size_t body = at + 8;
    // The loop condition guarantees body <= bytes.size(), so this subtraction cannot wrap, whereas
    // adding a large size to body could where size_t is 32 bits wide.
    if (size > bytes.size() - body) return Reject(name, "a chunk runs past the end of the file");
    if (Tag(chunk, "fmt ")) {
      std::string why;
      format = ReadFormat(bytes.data() + body, size, why);
      if (!format) return Reject(name, why);
    } else if (Tag(chunk, "data")) {
      if (!format) return Reject(name, "the data chunk comes before the format chunk");
      if (size == 0) return Reject(name, "it holds no samples");
      // A frame is 2 bytes per channel: 10 bytes of stereo leave 10 % 4 = 2 and are refused.
      // Passing also means size is even, so size / 2 below loses nothing.
      if (size % (2 * format->channels)) return Reject(name, "its data ends inside a frame");
      std::vector<std::int16_t> samples(size / 2);
      for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(U16(bytes.data() + body + 2 * i));
      // The first data chunk ends the walk; whatever follows it is not examined.
      return FromSamples(std::move(samples), format->channels, format->sampleRate, name);
    }
    // A 5-byte body at offset 20 puts the next header at 20 + 5 + 1 = 26.
    at = body + size + (size & 1);  // chunks are padded to an even size
  }
  return Reject(name, format ? "it has no data chunk" : "it has no format chunk");
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<std::int16_t> samples, int channels, int sampleRate,
                                                  std::string name) {
  // The channel test comes first and short-circuits, so the modulo never sees a divisor of zero.
  if ((channels != 1 && channels != 2) || sampleRate <= 0 || sampleRate > kMaxSampleRate || samples.empty() ||
      samples.size() % static_cast<std::size_t>(channels)) {
    log::Warn("audio: clip " + name + " has an invalid layout (" + std::to_string(samples.size()) + " samples, " +
              std::to_string(channels) + " channel(s), " + std::to_string(sampleRate) + " Hz)");
    return nullptr;
  }
  // Ids start at 1, which leaves 0 free to mean "no clip" in AudioSystem's voices. The counter is
  // atomic, so clips made on different threads still get different ids.
  static std::atomic<std::uint64_t> nextId{1};
  // The constructor is private, so std::make_shared could not call it.
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->channels_ = channels;
  clip->sampleRate_ = sampleRate;
  clip->samples_ = std::move(samples);
  clip->id_ = nextId++;
  return clip;
}

std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> samples, int channels, int sampleRate) {
  const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataSize);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field, 44 - 8 = 36 header bytes plus the data:
  // 100 stereo frames hold 400 bytes and give 436.
  PutU32(out, 36 + dataSize);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 1);
  PutU16(out, static_cast<std::uint16_t>(channels));
  PutU32(out, static_cast<std::uint32_t>(sampleRate));
  // Bytes per second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400.
  PutU32(out, static_cast<std::uint32_t>(sampleRate * channels * 2));
  PutU16(out, static_cast<std::uint16_t>(channels * 2));
  PutU16(out, 16);
  PutTag(out, "data");
  PutU32(out, dataSize);
  for (std::int16_t s : samples) PutU16(out, static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace engine
