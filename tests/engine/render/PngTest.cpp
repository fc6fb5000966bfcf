/*
 * Checks PNG encoding and decoding through real files in a temporary directory, then the texture
 * cache on top of them. One small generated pattern feeds the tests: it is encoded, written, read
 * back and compared pixel by pixel, damaged to see decoding fail with a log entry, or loaded
 * through the cache. The log captures must exist before the calls whose messages they look for.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/io/Log.h"
#include "engine/io/Png.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  // The process id keeps test programs running at once apart. Two of these alive in one process
  // would share a directory, and the first destroyed would delete it for both.
  TempDir() : path_(fs::temp_directory_path() / ("snip-png-" + std::to_string(::getpid()))) {
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are on file before a
  // later read.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}
std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Every pixel different, including alpha where the format keeps it.
Texture Pattern(TextureFormat format) {
  Texture t(7, 5, format);
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x)
      t.SetPixel32(x, y,
                   {static_cast<std::uint8_t>(x * 36), static_cast<std::uint8_t>(y * 60),
                    static_cast<std::uint8_t>(255 - x * y * 7), static_cast<std::uint8_t>(x * 40 + y)});
  return t;
}

struct RoundTrip {
  TextureFormat format;
  int pngColorType;  // 2 = RGB, 6 = RGBA
};

class PngRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(PngRoundTrip, FileGivesBackTheSamePixels) {
  TempDir dir;
  const Texture original = Pattern(GetParam().format);
  WriteFile(dir.File("p.png"), EncodePng(original));
  const std::vector<std::uint8_t> bytes = ReadFile(dir.File("p.png"));
  // 33 bytes are the 8-byte signature plus the 25-byte IHDR chunk; the check also guards the fixed
  // offsets read below.
  ASSERT_GT(bytes.size(), 33u);
  EXPECT_EQ(bytes[25], GetParam().pngColorType) << "IHDR colour type";
  EXPECT_EQ(bytes[24], 8) << "8 bits a channel";

  std::optional<Texture> decoded = DecodePng(bytes);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width(), 7);
  EXPECT_EQ(decoded->height(), 5);
  EXPECT_EQ(decoded->format(), original.format());
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(decoded->GetPixel32(x, y), original.GetPixel32(x, y)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Formats, PngRoundTrip,
                         testing::Values(RoundTrip{TextureFormat::RGB24, 2}, RoundTrip{TextureFormat::RGBA32, 6}));

TEST(Png, BadBytesFailCleanly) {
  const std::vector<std::uint8_t> good = EncodePng(Pattern(TextureFormat::RGBA32));
  std::vector<std::uint8_t> corrupt = good;
  // Stopping 12 bytes short leaves the closing IEND chunk intact.
  for (std::size_t i = 40; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0x5a;  // the image data and its checksum
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"signature only", {good.begin(), good.begin() + 8}},
      {"header only", {good.begin(), good.begin() + 33}},
      {"cut in half", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)}},
      {"corrupt data", corrupt},
  };
  for (const auto& [name, bytes] : cases) {
    // Made anew for each case, so that a message from an earlier one can't satisfy the check.
    log::Capture logs;
    EXPECT_FALSE(DecodePng(bytes)) << name;
    EXPECT_TRUE(logs.Contains("DecodePng")) << name;
  }
}

TEST(Png, EmptyTextureEncodesToNothing) {
  log::Capture logs;
  EXPECT_TRUE(EncodePng(Texture()).empty());
  EXPECT_TRUE(logs.Contains("empty"));
}

TEST(TextureCache, LoadsEachPathOnce) {
  TempDir dir;
  WriteFile(dir.File("a.png"), EncodePng(Pattern(TextureFormat::RGBA32)));
  TextureCache cache;
  auto sprite = cache.LoadSprite(dir.File("a.png"));
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->nativeSize(), (Vec2{7, 5}));
  // The far corner, where the pattern gives 216, 240, 87 and 244, as 255 - 6 * 4 * 7 = 87.
  EXPECT_EQ(sprite->texture()->GetPixel32(6, 4), Pattern(TextureFormat::RGBA32).GetPixel32(6, 4));
  // Equal pointers show that both kinds of load share one texture.
  EXPECT_EQ(cache.LoadTexture(dir.File("a.png")), sprite->texture());
  EXPECT_EQ(cache.LoadSprite(dir.File("a.png")), sprite);

  log::Capture logs;
  EXPECT_FALSE(cache.LoadTexture(dir.File("missing.png")));
  WriteFile(dir.File("b.png"), {'n', 'o'});
  EXPECT_FALSE(cache.LoadSprite(dir.File("b.png")));
  EXPECT_TRUE(logs.Contains("missing.png"));
  EXPECT_TRUE(logs.Contains("b.png"));
  // The two failed paths leave no entry, and the texture and sprite of a.png count as one.
  EXPECT_EQ(cache.size(), 1u);
}

}  // namespace
}  // namespace engine
