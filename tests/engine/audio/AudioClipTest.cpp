/*
 * Checks that 16-bit WAV data survives a round trip through EncodeWav and AudioClip::Parse, and
 * that broken input gives an empty result plus a log line. The malformed cases start from a good
 * file made by Wav and then overwrite or cut bytes at fixed offsets, so they depend on EncodeWav
 * keeping its header layout. A log::Capture has to exist before the call whose message is checked.
 * Load and FromSamples are held to the same contract, one through a temporary file and the other
 * from raw samples.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/io/Log.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first, so 8 becomes 08 00 00 00. It overwrites bytes in place and never
// grows b, so at + 4 must not exceed b.size().
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// A canonical file: "fmt " at 12 (body at 20), "data" at 36 (body at 44).
Bytes Wav(int channels = 1, std::vector<std::int16_t> samples = {100, -200, 300, -400}) {
  return EncodeWav(samples, channels, 22050);
}

TEST(AudioClip, ReadsWhatEncodeWrites) {
  const std::vector<std::int16_t> stereo = {1, -1, 32767, -32768, 5, 6};
  auto clip = AudioClip::Parse(EncodeWav(stereo, 2, 44100), "stereo.wav");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->sampleRate(), 44100);
  EXPECT_EQ(clip->frames(), 3u);
  EXPECT_DOUBLE_EQ(clip->length(), 3.0 / 44100);
  EXPECT_EQ(std::vector<std::int16_t>(clip->samples().begin(), clip->samples().end()), stereo);
}

TEST(AudioClip, SkipsUnknownChunksWithTheirPadding) {
  Bytes b = Wav();
  // An odd-sized LIST chunk (one pad byte) between the format and the data.
  const Bytes list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  // Offset 36 is where the data chunk began; these 12 bytes push it to 48. A parser that ignored
  // the pad byte would look for it at 47.
  b.insert(b.begin() + 36, list.begin(), list.end());
  // The RIFF size leaves out its own first 8 bytes: 44 + 8 + 12 = 64 bytes in all, so 56 is
  // stored.
  Put32(b, 4, static_cast<std::uint32_t>(b.size() - 8));
  auto clip = AudioClip::Parse(b, "list.wav");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->frames(), 4u);
  EXPECT_EQ(clip->samples()[3], -400);
}

TEST(AudioClip, RefusesMalformedFilesWithALogLine) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* why;
  };
  // The base file is mono 16-bit, so its block size is 2 and a 4 contradicts the other fields. In
  // the huge chunk case, 20 + 0xFFFFFFFF would wrap to 19 in 32-bit arithmetic, yet it must still
  // count as past the end.
  const Case cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }, "no RIFF/WAVE header"},
      {"not wave", [](Bytes& b) { b[8] = 'X'; }, "no RIFF/WAVE header"},
      {"8-bit", [](Bytes& b) { Put16(b, 34, 8); }, "8-bit samples"},
      {"float", [](Bytes& b) { Put16(b, 20, 3); }, "format code 3"},
      {"3 channels", [](Bytes& b) { Put16(b, 22, 3); }, "3 channels"},
      {"rate 0", [](Bytes& b) { Put32(b, 24, 0); }, "sample rate 0"},
      {"block size", [](Bytes& b) { Put16(b, 32, 4); }, "block size 4"},
      {"short fmt", [](Bytes& b) { Put32(b, 16, 8); }, "format chunk is 8 bytes"},
      {"truncated data", [](Bytes& b) { b.resize(b.size() - 2); }, "past the end"},
      {"huge chunk", [](Bytes& b) { Put32(b, 16, 0xFFFFFFFF); }, "past the end"},
      {"no samples",
       [](Bytes& b) {
         Put32(b, 40, 0);
         b.resize(44);
       },
       "no samples"},
      {"partial frame",
       [](Bytes& b) {
         // Seven bytes are three samples and half of a fourth. The file is cut to 44 + 7 = 51
         // bytes to match, so the size check passes and the frame check is the one that refuses.
         Put32(b, 40, 7);
         b.resize(51);
       },
       "inside a frame"},
      {"no data", [](Bytes& b) { b.resize(36); }, "no data chunk"},
      {"data first", [](Bytes& b) { b[12] = 'x'; }, "before the format chunk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes b = Wav();
    c.damage(b);
    // A fresh capture for each case keeps a message from an earlier case from satisfying this one.
    log::Capture capture;
    EXPECT_FALSE(AudioClip::Parse(b, "bad.wav"));
    EXPECT_TRUE(capture.Contains("bad.wav")) << capture.AllLines().size();
    EXPECT_TRUE(capture.Contains(c.why));
  }
}

TEST(AudioClip, LoadsAFileAndReportsAMissingOne) {
  // The process id keeps test processes that run at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("snip-audio-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "cut.wav").string();
  const Bytes b = Wav(2);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());

  auto clip = AudioClip::Load(path);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), path);
  EXPECT_EQ(clip->frames(), 2u);

  log::Capture capture;
  EXPECT_FALSE(AudioClip::Load((dir / "missing.wav").string()));
  EXPECT_TRUE(capture.Contains("missing.wav"));
  std::filesystem::remove_all(dir);
}

TEST(AudioClip, RefusesAnInvalidSampleLayout) {
  log::Capture capture;
  EXPECT_FALSE(AudioClip::FromSamples({}, 1, 48000, "empty"));
  EXPECT_FALSE(AudioClip::FromSamples({1, 2, 3}, 2, 48000, "odd"));
  EXPECT_FALSE(AudioClip::FromSamples({1, 2}, 1, 0, "rateless"));
  EXPECT_EQ(capture.AllLines().size(), 3u);
  EXPECT_TRUE(AudioClip::FromSamples({1, 2}, 2, 48000, "one frame"));
}

}  // namespace
}  // namespace engine
