#pragma once
// Test helpers: a save file written field by field from the format's record
// tables, independently of the encoder, and a scratch data directory.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace game::testing {

// The size and version are independent of the items, so a test can describe unused slots or any
// counter it needs.
struct StoredList {
  std::vector<std::int32_t> items;
  std::int32_t size;
  std::int32_t version;
};

// The initial values are those of a first start, so a test sets only the fields it cares about.
struct StoredValues {
  std::int32_t coin = 30;
  StoredList mouse{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}, 15, 15};
  std::int32_t loveStar = 0;
  std::int32_t levelNum = 0;
  std::int32_t leveldotNum = 0;
  bool firstGetSkin = true;
  std::string library = "SnipSalon, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  std::string rootClass = "PlayerData";
};

class Bytes {
 public:
  Bytes& u8(std::uint8_t v) {
    b.push_back(v);
    return *this;
  }
  // Writes the low byte first: 300 becomes 2C 01 00 00 and -1 becomes four FF bytes. Shifting the
  // unsigned form keeps negative values well defined.
  Bytes& i32(std::int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return *this;
  }
  // The length goes first in groups of seven bits, lowest group first, with the top bit set while
  // more follow. A length of 126 is the single byte 7E, and 200 becomes C8 01.
  Bytes& str(std::string_view s) {
    std::uint32_t n = static_cast<std::uint32_t>(s.size());
    while (n >= 0x80) {
      b.push_back(static_cast<std::uint8_t>(n | 0x80));
      n >>= 7;
    }
    b.push_back(static_cast<std::uint8_t>(n));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  std::vector<std::uint8_t> b;
};

inline constexpr std::string_view kListClass =
    "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";

/// The record sequence for `v`, straight from the record tables.
inline std::vector<std::uint8_t> SaveBytes(const StoredValues& v) {
  Bytes w;
  w.u8(0).i32(1).i32(-1).i32(1).i32(0);
  w.u8(12).i32(2).str(v.library);
  w.u8(5).i32(1).str(v.rootClass).i32(6);
  for (auto name : {"coin", "mouse", "loveStar", "levelNum", "leveldotNum", "firstGetSkin"}) w.str(name);
  w.u8(0).u8(3).u8(0).u8(0).u8(0).u8(0);
  w.u8(8).str(kListClass).u8(8).u8(8).u8(8).u8(1);
  w.i32(2);
  // The list is not written inline: the 9 and 3 refer to the object with id 3, whose record comes
  // next and in turn refers to the array with id 4.
  w.i32(v.coin).u8(9).i32(3).i32(v.loveStar).i32(v.levelNum).i32(v.leveldotNum).u8(v.firstGetSkin ? 1 : 0);
  w.u8(4).i32(3).str(kListClass).i32(3).str("_items").str("_size").str("_version");
  w.u8(7).u8(0).u8(0).u8(8).u8(8).u8(8);
  w.u8(9).i32(4).i32(v.mouse.size).i32(v.mouse.version);
  // The array length comes from the items and not from the list's size, so unused slots are
  // written too.
  w.u8(15).i32(4).i32(static_cast<std::int32_t>(v.mouse.items.size())).u8(8);
  for (auto x : v.mouse.items) w.i32(x);
  w.u8(11);
  return w.b;
}

/// The record sequence of the default progress. (A named object rather than
/// SaveBytes(StoredValues{}): GCC 12 at -O3 takes the temporary's list for
/// one that may be used uninitialized.)
inline std::vector<std::uint8_t> DefaultSaveBytes() {
  const StoredValues defaults;
  return SaveBytes(defaults);
}

/// A fresh empty folder under the system's temporary folder, removed with it.
class ScratchDir {
 public:
  ScratchDir() {
    // mkdtemp replaces the X characters inside this string, so afterwards it holds the real folder
    // name.
    std::string tmpl = (std::filesystem::temp_directory_path() / "snip-save-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
  }
  ~ScratchDir() {
    std::error_code ec;
    // The error-code form reports a failed cleanup through ec instead of throwing out of the
    // destructor.
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would delete the same folder a second time, possibly while the other still uses it.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  /// File names in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so sorting makes whole-list comparisons repeatable.
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

}  // namespace game::testing
