/*
 * Tests encoding a texture to PNG and decoding it again, at once or row by row later, and the
 * refusal of damaged, oversized or unaffordable files. Most tests encode a small picture whose
 * pixels all differ, then change chosen bytes, found by fixed header offsets or by walking the
 * chunks, so that one thing is wrong at a time. Refusals are judged by an empty result together
 * with the reason in the captured log. The memory test decodes in a child process under an address
 * space limit, which reports through its exit code and stderr.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/io/Log.h"
#include "engine/platform/png/Png.h"
#include "tests/engine/platform_png/CraftedPng.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  // The process id keeps test processes that run side by side out of each other's directory. Two
  // of these alive in one process would share it, and the first to go would delete it for both.
  TempDir() : path_(fs::temp_directory_path() / ("snip-png-" + std::to_string(::getpid()))) {
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file can be read straight after.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}
std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Every pixel different, including alpha where the format keeps it.
Texture Pattern(TextureFormat format) {
  // At 7 x 5 each formula stays within a byte: red reaches 6 * 36 = 216, green 4 * 60 = 240, blue
  // goes down to 255 - 6 * 4 * 7 = 87, and alpha reaches 6 * 40 + 4 = 244. A larger picture would
  // wrap around.
  Texture t(7, 5, format);
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x)
      t.SetPixel32(x, y,
                   {static_cast<std::uint8_t>(x * 36), static_cast<std::uint8_t>(y * 60),
                    static_cast<std::uint8_t>(255 - x * y * 7), static_cast<std::uint8_t>(x * 40 + y)});
  return t;
}

// The offset of the chunk `type` in a whole file (its length field), or 0.
std::size_t FindChunk(const std::vector<std::uint8_t>& png, const char* type) {
  // Starts after the 8-byte signature. The bound keeps the reads of length and type inside the
  // file.
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const std::size_t length = std::size_t{png[at]} << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
    if (std::equal(type, type + 4, &png[at + 4])) return at;
    // A chunk is a 4-byte length, a 4-byte type, its data and a 4-byte checksum, and the length
    // counts the data only. The header chunk with 13 data bytes thus leads from offset 8 to 8 + 12
    // + 13 = 33.
    at += 12 + length;
  }
  // No chunk can start at 0, where the signature is, so callers can test for it.
  return 0;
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
  // The signature and the complete header chunk take 8 + 25 = 33 bytes, so the fixed offsets read
  // below exist.
  ASSERT_GT(bytes.size(), 33u);
  // The header's data starts at 16 with width and height, four bytes each, which puts the bit
  // depth at 24 and the colour type at 25.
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

// A picture decoded later hands its rows one at a time, the rows pixels()
// gives, without keeping its pixels; a file damaged part way through hands
// them again from the top, as the texture has them then (transparent).
TEST_P(PngRoundTrip, RowsComeOneAtATimeWithoutKeepingThePixels) {
  const std::vector<std::uint8_t> bytes = EncodePng(Pattern(GetParam().format));
  const std::optional<Texture> whole = DecodePng(bytes);
  ASSERT_TRUE(whole);
  std::optional<Texture> later = DecodePngLater(bytes);
  ASSERT_TRUE(later);
  std::vector<int> order;
  std::vector<std::uint8_t> rows;
  later->ForEachRow([&](int y, std::span<const std::uint8_t> row) {
    order.push_back(y);
    rows.insert(rows.end(), row.begin(), row.end());
  });
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(std::ranges::equal(rows, whole->pixels()));
  // Handing out all rows must not have left the pixels stored in the texture.
  EXPECT_FALSE(later->made());

  std::vector<std::uint8_t> damaged = bytes;
  const std::size_t idat = FindChunk(damaged, "IDAT");
  ASSERT_GT(idat, 0u);
  // The chunk's data begins at idat + 8, so this spares its first four bytes, among them the zlib
  // header, and damages the compressed stream after its start. The checksum is left as it was and
  // no longer fits either.
  for (std::size_t i = idat + 12; i < idat + 20 && i < damaged.size(); ++i) damaged[i] ^= 0x5a;
  // The damage is not noticed here: the later kind of decoding still gives a texture, and the
  // fault appears only when rows are asked for.
  std::optional<Texture> broken = DecodePngLater(damaged);
  ASSERT_TRUE(broken);
  std::vector<int> again;
  std::vector<std::vector<std::uint8_t>> handed;
  broken->ForEachRow([&](int y, std::span<const std::uint8_t> row) {
    again.push_back(y);
    handed.emplace_back(row.begin(), row.end());
  });
  // Without at least five rows the subtraction and the iterator arithmetic below would run before
  // the start.
  ASSERT_GE(again.size(), order.size());
  // Rows handed before the fault was met stay in the list. If three came first, it reads 0, 1, 2,
  // 0, 1, 2, 3, 4, and only the last five entries are compared.
  EXPECT_TRUE(std::equal(order.begin(), order.end(), again.end() - static_cast<long>(order.size())))
      << "the last pass hands every row from the top";
  for (std::size_t i = again.size() - order.size(); i < handed.size(); ++i)
    EXPECT_TRUE(std::ranges::all_of(handed[i], [](std::uint8_t b) { return b == 0 || b == 255; })) << again[i];
}

INSTANTIATE_TEST_SUITE_P(Formats, PngRoundTrip,
                         testing::Values(RoundTrip{TextureFormat::RGB24, 2}, RoundTrip{TextureFormat::RGBA32, 6}));

TEST(Png, BadBytesFailCleanlyWithTheirReason) {
  const std::vector<std::uint8_t> good = EncodePng(Pattern(TextureFormat::RGBA32));
  const std::size_t idat = FindChunk(good, "IDAT");
  ASSERT_GT(idat, 0u);
  std::vector<std::uint8_t> corrupt = good;
  // Stops 12 bytes before the end, the size of an end chunk without data, so that chunk stays
  // whole.
  for (std::size_t i = idat + 8; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0x5a;  // the image data and its checksum
  std::vector<std::uint8_t> headerCrc = good;
  // Bytes 29 to 32 hold the header's checksum, so the header's fields themselves remain correct.
  headerCrc[30] ^= 1;
  std::vector<std::uint8_t> dataCrc = good;
  // The byte just before the end chunk is the last one of the checksum of the chunk in front of
  // it; the image data is untouched.
  dataCrc[FindChunk(good, "IEND") - 1] ^= 1;
  // An ancillary chunk whose length runs past the end (the decoder's stream
  // would read stale bytes past the end and loop on them).
  std::vector<std::uint8_t> longChunk(good.begin(), good.begin() + 33);
  const std::uint8_t tail[] = {0x00, 0x06, 0x00, 0x00, 'b',  'K',  'G',  'D',
                               0x00, 0xff, 0x00, 0xff, 0x00, 0xff, 0xa0, 0xbd};
  // The 33 bytes kept from the good file are its signature and header, so the decoder accepts
  // those and meets the overlong chunk next.
  longChunk.insert(longChunk.end(), std::begin(tail), std::end(tail));
  std::vector<std::uint8_t> noEnd(good.begin(), good.begin() + static_cast<long>(FindChunk(good, "IEND")));
  std::vector<std::uint8_t> notHeaderFirst = good;
  // Changes the last letter of the header chunk's type, which is covered by the checksum. The call
  // below writes the same 7 x 5 again just to correct that checksum, so the type is the only fault
  // and the order of the two steps matters.
  notHeaderFirst[15] = 'X';
  notHeaderFirst = crafted::WithHeaderSize(notHeaderFirst, 7, 5);

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    // Where this is only "DecodePng", the case asks for a log line from the decoder without fixing
    // its wording.
    const char* reason;  // in the log line
  };
  const Case cases[] = {
      {"empty", {}, "no bytes"},
      {"text", {'h', 'e', 'l', 'l', 'o'}, "not a PNG file"},
      {"signature only", {good.begin(), good.begin() + 8}, "ends inside its header"},
      {"header cut short", {good.begin(), good.begin() + 32}, "ends inside its header"},
      {"header only", {good.begin(), good.begin() + 33}, "DecodePng"},
      {"cut in the image data", {good.begin(), good.begin() + static_cast<long>(idat + 20)}, "DecodePng"},
      {"corrupt image data", corrupt, "DecodePng"},
      {"a chunk longer than the file", longChunk, "a chunk runs past the end"},
      {"no end chunk", noEnd, "ends before its end chunk"},
      {"wrong header checksum", headerCrc, "header's checksum is wrong"},
      {"wrong image data checksum", dataCrc, "DecodePng"},
      {"another chunk first", notHeaderFirst, "does not start with a header chunk"},
      {"zero width", crafted::WithHeaderSize(good, 0, 5), "impossible size, 0 x 5"},
      {"width of 2^31", crafted::WithHeaderSize(good, 0x80000000u, 5), "impossible size, 2147483648 x 5"},
      {"40000 x 40000", crafted::WithHeaderSize(good, 40000, 40000),
       "the picture is 40000 x 40000 pixels, more than the 8192 x 8192"},
      {"8193 wide", crafted::WithHeaderSize(good, 8193, 5), "8193 x 5 pixels, more than"},
      {"8193 tall", crafted::WithHeaderSize(good, 7, 8193), "7 x 8193 pixels, more than"},
      // At the limit the header passes, the decoder allocates for it, then runs out of data.
      {"8192 x 8192 claimed for 7 x 5 of data", crafted::WithHeaderSize(good, 8192, 8192), "DecodePng"},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so that a reason logged by an earlier one cannot satisfy this
    // one.
    log::Capture logs;
    EXPECT_FALSE(DecodePng(c.bytes)) << c.name;
    EXPECT_TRUE(logs.Contains(c.reason)) << c.name << ": " << testing::PrintToString(logs.AllLines());
  }
}

TEST(Png, PicturesUpToTheSizeLimitAreRead) {
  struct Case {
    int width, height;
    bool read;
  };
  for (Case c : {Case{kMaxPngSide, 1, true}, Case{1, kMaxPngSide, true}, Case{kMaxPngSide + 1, 1, false},
                 Case{1, kMaxPngSide + 1, false}}) {
    Texture picture(c.width, c.height, TextureFormat::RGB24);
    // Marks the pixel farthest from the origin, so reading it back shows that the picture was
    // decoded to its very end.
    picture.SetPixel32(c.width - 1, c.height - 1, {1, 2, 3, 255});
    log::Capture logs;
    std::optional<Texture> decoded = DecodePng(EncodePng(picture));
    ASSERT_EQ(decoded.has_value(), c.read) << c.width << " x " << c.height;
    if (decoded) {
      EXPECT_EQ(decoded->GetPixel32(c.width - 1, c.height - 1), (Rgba8{1, 2, 3, 255}));
    }
    // Also required for refused sizes, so an encoder that gave no bytes for them could not pass as
    // a refusal by the size limit.
    EXPECT_EQ(logs.Contains("more than the 8192 x 8192"), !c.read);
  }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces sanitizers with these macros, Clang through __has_feature. The latter sits in an
// #if of its own below, because a preprocessor without it could not parse the call.
#define SNIP_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SNIP_SANITIZED 1
#endif
#endif

#ifndef SNIP_SANITIZED
// The address space this process uses now, in bytes.
std::size_t AddressSpaceInUse() {
  // The first number in statm is the total size of the process in pages. If it cannot be read the
  // result is 0.
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Decodes `png` with only `headroom` bytes of address space left, prints the
// last log line and exits: 0 when the picture was refused, 1 when it was read.
[[noreturn]] void DecodeWithRoomFor(const std::vector<std::uint8_t>& png, std::size_t headroom) {
  // Stderr carries the text that the death test matches, so ordinary log output is kept away from
  // it.
  log::SetStderr(false);
  log::Capture logs;
  // The limit counts the whole address space, not just new allocations, so what is already in use
  // is added to the headroom. It is set last, after the log capture exists.
  const rlimit limit{AddressSpaceInUse() + headroom, RLIM_INFINITY};
  ::setrlimit(RLIMIT_AS, &limit);
  const bool decoded = DecodePng(png).has_value();
  const auto lines = logs.AllLines();
  std::fprintf(stderr, "%s\n", lines.empty() ? "no log line" : lines.back().c_str());
  // Leaves at once, without destructors or exit handlers, which would otherwise still have to run
  // under the limit.
  std::_Exit(decoded ? 1 : 0);
}

#endif

TEST(PngDeathTest, RunningOutOfMemoryWhileDecodingMakesThePictureUnreadable) {
#ifdef SNIP_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than a limit can leave";
#else
  // 16 MB of pixels; the decoder writes straight into the texture, so that is its peak.
  const std::vector<std::uint8_t> png = EncodePng(Texture(2048, 2048, TextureFormat::RGBA32));
  ASSERT_FALSE(png.empty());
  constexpr std::size_t kMb = 1 << 20;
  struct Case {
    std::size_t headroom;
    int exitCode;         // 0: refused, 1: read
    const char* logLine;  // the last one
  };
  // Room for less than the texture, for the texture, and for much more.
  for (Case c : {Case{2 * kMb, 0, "DecodePng: not enough memory for a 2048 x 2048 picture"},
                 Case{20 * kMb, 1, "no log line"}, Case{64 * kMb, 1, "no log line"}}) {
    // The statement runs in a child process, so the lowered limit ends with it and the next case
    // starts from normal conditions. The 20 MB case leaves about 4 MB beyond the pixels for
    // everything else the decoder needs.
    EXPECT_EXIT(DecodeWithRoomFor(png, c.headroom), testing::ExitedWithCode(c.exitCode), c.logLine)
        << c.headroom / kMb << " MB of room";
  }
#endif
}

TEST(Png, EmptyTextureEncodesToNothing) {
  log::Capture logs;
  // A default texture has no pixels, and encoding it gives no bytes plus a log line instead of a
  // file.
  EXPECT_TRUE(EncodePng(Texture()).empty());
  EXPECT_TRUE(logs.Contains("empty"));
}

}  // namespace
}  // namespace engine
