/*
 * Checks the conversion between progress and save bytes in memory: EncodePlayerData against the
 * bytes that SaveBytes builds on its own, and DecodePlayerData against good, unusual and damaged
 * input. The changed files start from a good one and are altered at offsets counted from the
 * starts of its records. Those offsets hold while the strings and the list keep their default
 * lengths, so a change that shifts bytes must come last. Values outside the game's ranges pass
 * through here unchanged.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "game/state/Data.h"
#include "game/state/SaveFile.h"
#include "game/state/SaveFormat.h"
#include "tests/game/state/SaveBytes.h"

namespace game {
namespace {

using testing::DefaultSaveBytes;
using testing::SaveBytes;
using testing::StoredValues;
using Bytes = std::vector<std::uint8_t>;

// Where the records of a file with the default library name start.
const std::size_t kLibraryNameLength = LibraryDisplayName().size();
// 17 bytes of header, 5 for the library record's type and id, 1 for the name's length prefix, then
// the name. The single prefix byte holds for names under 128 bytes; the default has 64, so the
// root record starts at 87.
const std::size_t kRoot = 17 + 5 + 1 + kLibraryNameLength;
const std::size_t kList = kRoot + 238;
// The list record ends with three 4-byte values: the _items reference id at 165, _size at 169 and
// _version at 173.
const std::size_t kArray = kList + 177;
// 10 bytes before the entries and 16 entries of 4 bytes make 74; another array length would move
// the end record.
const std::size_t kEnd = kArray + 74;

// Overwrites four bytes in place, low byte first, so the later offsets stay valid.
void SetI32(Bytes& b, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

TEST(SaveFormat, DefaultProgressIsTheDocumentedRecordSequence) {
  Bytes file = EncodePlayerData(DefaultPlayerData());
  EXPECT_EQ(file, DefaultSaveBytes());
  EXPECT_EQ(file.size(), 512 + 1 + kLibraryNameLength);
  const Bytes first17 = {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
                         0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 17), first17);
  EXPECT_EQ(file[kEnd], 11);
  EXPECT_EQ(file.size(), kEnd + 1);
}

TEST(SaveFormat, ClipperSevenRemovedKeepsLengthSixteen) {
  PlayerData data = DefaultPlayerData();
  data.mouse.Remove(7);
  StoredValues want;
  want.mouse = {{1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 0, 0}, 14, 16};
  EXPECT_EQ(EncodePlayerData(data), SaveBytes(want));
}

TEST(SaveFormat, ReadingAndWritingBackGivesTheSameBytes) {
  StoredValues odd;
  odd.coin = -7;
  odd.loveStar = std::numeric_limits<std::int32_t>::max();
  odd.levelNum = 12;
  odd.leveldotNum = 3;
  odd.firstGetSkin = false;
  // With a size of 3 the entries after 77 are no part of the list, but they must survive the round
  // trip or the bytes would differ.
  odd.mouse = {{9, 4, 77, 0, -5, 0, 0, 3}, 3, 123456};  // a tail that is not zero
  odd.library = std::string(200, 'x');                  // any library name, two-byte prefix
  Bytes file = SaveBytes(odd);

  DecodedSave read = DecodePlayerData(file);
  ASSERT_TRUE(read.data) << read.error;
  EXPECT_EQ(read.data->coin, -7);
  EXPECT_EQ(read.data->loveStar, odd.loveStar);
  EXPECT_EQ(read.data->levelNum, 12);
  EXPECT_EQ(read.data->leveldotNum, 3);
  EXPECT_FALSE(read.data->firstGetSkin);
  EXPECT_EQ(std::vector<std::int32_t>(read.data->mouse.begin(), read.data->mouse.end()),
            (std::vector<std::int32_t>{9, 4, 77}));
  EXPECT_EQ(read.data->mouse.Capacity(), 8);
  EXPECT_EQ(read.data->mouse.Version(), 123456);
  EXPECT_EQ(read.libraryName, odd.library);
  // The name read from the file is passed back in; the encoder's default name would give other
  // bytes.
  EXPECT_EQ(EncodePlayerData(*read.data, read.libraryName), file);
}

TEST(SaveFormat, ReadingStopsAtTheEndRecord) {
  StoredValues stored;
  stored.coin = 99;
  Bytes file = SaveBytes(stored);
  const std::size_t good = file.size();
  // The extra bytes begin with 0x0B, a second end record, so a reader that went on to it would
  // report a greater length.
  file.insert(file.end(), {0x0B, 0xFF, 0x00, 0x05, 0x42});
  DecodedSave read = DecodePlayerData(file);
  ASSERT_TRUE(read.data) << read.error;
  EXPECT_EQ(read.data->coin, 99);
  EXPECT_EQ(read.length, good);
}

TEST(SaveFormat, EveryCutOfAGoodFileIsUnreadable) {
  Bytes file = DefaultSaveBytes();
  for (std::size_t n = 0; n < file.size(); ++n) {
    // The vector goes on behind the span, so a reader that ignored the span's end would find good
    // bytes and wrongly succeed.
    DecodedSave read = DecodePlayerData(std::span(file.data(), n));
    EXPECT_FALSE(read.data) << "cut at " << n;
    EXPECT_FALSE(read.error.empty());
  }
}

// The length prefix at `at`, written in its shortest form, rewritten to take
// `n` bytes (the value's low bits first, continuation bits on all but the last).
void LengthenPrefix(Bytes& b, std::size_t at, int n) {
  std::uint32_t value = 0;
  std::size_t used = 0;
  for (int shift = 0;; shift += 7) {
    std::uint8_t byte = b[at + used++];
    value |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
    if (!(byte & 0x80)) break;
  }
  Bytes prefix;
  // The added bytes carry no value bits: 64 in two bytes becomes C0 00, and 200 in five becomes C8
  // 81 80 80 00. n must be enough for the value and at most 5, since a shift by 35 is too wide for
  // 32 bits.
  for (int i = 0; i < n; ++i) {
    auto bits = static_cast<std::uint8_t>((value >> (7 * i)) & 0x7F);
    prefix.push_back(i + 1 < n ? bits | 0x80 : bits);
  }
  b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + used));
  b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), prefix.begin(), prefix.end());
}

TEST(SaveFormat, AnyNonZeroBooleanAndEveryValidLengthPrefixAreRead) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> change;
    bool firstGetSkin;
  };
  auto flag = [](std::uint8_t v) { return [=](Bytes& b) { b[kRoot + 237] = v; }; };
  // 22 is the prefix of the library name, kRoot + 5 that of the root class, kRoot + 20 that of the
  // first member name and kList + 5 that of the list class.
  auto longer = [](std::size_t at, int n) { return [=](Bytes& b) { LengthenPrefix(b, at, n); }; };
  const Case cases[] = {
      {"firstGetSkin 0", flag(0), false},
      {"firstGetSkin 2", flag(2), true},
      {"firstGetSkin 0x80", flag(0x80), true},
      {"firstGetSkin 0xFF", flag(0xFF), true},
      {"library name prefix in 2 bytes", longer(22, 2), true},
      {"library name prefix in 3 bytes", longer(22, 3), true},
      {"library name prefix in 4 bytes", longer(22, 4), true},
      {"library name prefix in 5 bytes", longer(22, 5), true},
      {"root class prefix in 5 bytes", longer(kRoot + 5, 5), true},
      {"member name prefix in 2 bytes", longer(kRoot + 20, 2), true},
      {"list class prefix in 3 bytes", longer(kList + 5, 3), true},
  };
  StoredValues stored;
  stored.coin = 500;
  stored.loveStar = 420;
  stored.levelNum = 6;
  for (const Case& c : cases) {
    Bytes file = SaveBytes(stored);
    c.change(file);
    DecodedSave read = DecodePlayerData(file);
    ASSERT_TRUE(read.data) << c.name << ": " << read.error;
    EXPECT_EQ(read.data->coin, 500) << c.name;
    EXPECT_EQ(read.data->loveStar, 420) << c.name;
    EXPECT_EQ(read.data->levelNum, 6) << c.name;
    EXPECT_EQ(read.data->firstGetSkin, c.firstGetSkin) << c.name;
    // A longer prefix makes the file longer, and the reported length must include the added bytes.
    EXPECT_EQ(read.length, file.size()) << c.name;
    EXPECT_EQ(read.libraryName, stored.library) << c.name;
  }
  // A long name's two-byte prefix in five bytes.
  stored.library = std::string(200, 'x');
  Bytes file = SaveBytes(stored);
  LengthenPrefix(file, 22, 5);
  DecodedSave read = DecodePlayerData(file);
  ASSERT_TRUE(read.data) << read.error;
  EXPECT_EQ(read.libraryName, stored.library);
}

TEST(SaveFormat, DamagedFilesAreUnreadableWithAReason) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* reason;
  };
  auto byteAt = [](std::size_t at, std::uint8_t v) { return [=](Bytes& b) { b[at] = v; }; };
  auto i32At = [](std::size_t at, std::int32_t v) { return [=](Bytes& b) { SetI32(b, at, v); }; };
  // Two array lengths need care. 0x40000001 times 4 is 0x100000004, which 32-bit arithmetic would
  // cut to 4 and accept as fitting. 15 still covers _size, but leaves the sixteenth entry, a 0,
  // where the end record's type is expected.
  const Case cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }, "empty"},
      {"header record type", byteAt(0, 1), "record type of the stream header"},
      {"root id in header", i32At(1, 2), "root id"},
      {"major version", i32At(9, 2), "major version"},
      {"library record type", byteAt(17, 13), "library record"},
      {"library id", i32At(18, 3), "library id"},
      {"root record type", byteAt(kRoot, 1), "root object"},
      {"root object id", i32At(kRoot + 1, 5), "root object id"},
      {"root of another class", byteAt(kRoot + 15, 'b'), "root object is of class \"PlayerDatb\""},
      {"member name", byteAt(kRoot + 21, 'C'), "member name"},
      {"member type", byteAt(kRoot + 75, 0), "member type"},
      {"mouse reference record type", byteAt(kRoot + 220, 10), "mouse reference"},
      {"mouse reference id", i32At(kRoot + 221, 4), "mouse reference id"},
      {"list record type", byteAt(kList, 5), "list object"},
      {"list object id", i32At(kList + 1, 9), "list object id"},
      {"list class", byteAt(kList + 20, 'X'), "list class"},
      {"items reference id", i32At(kList + 165, 3), "_items reference id"},
      {"negative _size", i32At(kList + 169, -1), "_size -1"},
      {"_size above storage", i32At(kList + 169, 17), "_size 17"},
      {"array record type", byteAt(kArray, 16), "list storage"},
      {"array id", i32At(kArray + 1, 3), "list storage id"},
      {"array element type", byteAt(kArray + 9, 1), "element type"},
      {"huge array length", i32At(kArray + 5, std::numeric_limits<std::int32_t>::max()), "runs past the end"},
      {"array length times 4 wraps", i32At(kArray + 5, 0x40000001), "runs past the end"},
      {"negative array length", i32At(kArray + 5, -1), "negative"},
      {"array length below its elements", i32At(kArray + 5, 15), "end record"},
      {"end record type", byteAt(kEnd, 12), "end record"},
      {"huge library name length",
       [](Bytes& b) {
         // The prefix gives 2147483647, the largest 31-bit length. It is valid in itself and
         // refused because the file has fewer bytes.
         b.erase(b.begin() + 22);
         b.insert(b.begin() + 22, {0xFF, 0xFF, 0xFF, 0xFF, 0x07});
       },
       "cut short"},
      {"length prefix over 31 bits",
       [](Bytes& b) {
         // 0F in the fifth byte makes the value 0xFFFFFFFF, so the prefix itself is refused,
         // before any comparison with the file's size.
         b.erase(b.begin() + 22);
         b.insert(b.begin() + 22, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F});
       },
       "too large"},
      {"length prefix of six bytes",
       [](Bytes& b) {
         // The value is 0, but the fifth byte still announces another one, so the number of bytes
         // is what gets refused.
         b.erase(b.begin() + 22);
         b.insert(b.begin() + 22, {0x80, 0x80, 0x80, 0x80, 0x80, 0x00});
       },
       "too large"},
      {"some other stream",
       [](Bytes& b) {
         b.assign({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
       },
       "stream header"},
  };
  for (const Case& c : cases) {
    Bytes file = DefaultSaveBytes();
    c.damage(file);
    DecodedSave read = DecodePlayerData(file);
    EXPECT_FALSE(read.data) << c.name;
    EXPECT_NE(read.error.find(c.reason), std::string::npos) << c.name << ": " << read.error;
  }
}

}  // namespace
}  // namespace game
