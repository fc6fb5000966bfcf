/*
 * Converts a PlayerData to the bytes of a .NET binary serialization stream and back. Writer
 * appends fields to a buffer, and Reader takes them from a byte span while keeping the first
 * error. EncodePlayerData and DecodePlayerData walk the same records in the same order: header,
 * library, root object, list object, storage array, end. A change to one therefore needs the
 * matching change in the other. The decoder accepts just this one layout, with free choice only in
 * the library name and the stored values, and checks structure but not game ranges, which
 * MendPlayerData handles.
 */
#include "game/state/SaveFormat.h"

#include <array>
#include <limits>

namespace game {
namespace {

// Record, binary-type and primitive-type codes of the format.
enum : std::uint8_t {
  kSerializedStreamHeader = 0,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kMemberReference = 9,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
  kArraySinglePrimitive = 15,
};
enum : std::uint8_t { kBinaryPrimitive = 0, kBinarySystemClass = 3, kBinaryPrimitiveArray = 7 };
enum : std::uint8_t { kPrimitiveBoolean = 1, kPrimitiveInt32 = 8 };

// These ids link the records: the root object points to the list by id 3, and the list points to
// its storage by id 4. Encoder and decoder share them, so changing one makes existing files fail
// to load.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kListId = 3;
constexpr std::int32_t kArrayId = 4;

constexpr std::string_view kRootClass = "PlayerData";
constexpr std::string_view kListClass =
    "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";
// Catches a slip in the split literal above, which would change the bytes written and make
// existing files fail the class name check.
static_assert(kListClass.size() == 126);

// The order is the file order. kRootTypes runs parallel to it, and the hand-written value and type
// sequences in both functions follow it too.
constexpr std::array<std::string_view, 6> kRootMembers = {"coin",     "mouse",       "loveStar",
                                                          "levelNum", "leveldotNum", "firstGetSkin"};
constexpr std::array<std::uint8_t, 6> kRootTypes = {kBinaryPrimitive, kBinarySystemClass, kBinaryPrimitive,
                                                    kBinaryPrimitive, kBinaryPrimitive,   kBinaryPrimitive};
constexpr std::array<std::string_view, 3> kListMembers = {"_items", "_size", "_version"};
constexpr std::array<std::uint8_t, 3> kListTypes = {kBinaryPrimitiveArray, kBinaryPrimitive, kBinaryPrimitive};

class Writer {
 public:
  void Byte(std::uint8_t b) { out_.push_back(b); }
  void Int32(std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    // Lowest byte first, whatever the machine's own byte order. The value 30 becomes 1E 00 00 00,
    // and -1 becomes four FF bytes.
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  void String(std::string_view s) {
    auto n = static_cast<std::uint32_t>(s.size());
    // The length goes out 7 bits at a time, lowest first, with the high bit set while more
    // follows. Length 126 is the single byte 7E; 200 becomes C8 01. The loop tests at its end so
    // that an empty string still gets its one 00 byte.
    do {
      std::uint8_t b = n & 0x7F;
      n >>= 7;
      out_.push_back(n ? b | 0x80 : b);
    } while (n);
    out_.insert(out_.end(), s.begin(), s.end());
  }
  // Moves the buffer out, so it is the last call on a Writer.
  std::vector<std::uint8_t> Take() { return std::move(out_); }

 private:
  std::vector<std::uint8_t> out_;
};

// Reads the sequence field by field; the first failure sticks and every later
// read fails with it, so callers check once per record.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  std::size_t position() const { return pos_; }

  // Returns false so that callers can fail and return in one statement. Later calls keep the first
  // message, which is the real cause. The position suffix also guarantees a non-empty error_,
  // which is what ok() tests.
  bool Fail(std::string why) {
    if (ok()) error_ = std::move(why) + " (at byte " + std::to_string(failAt_) + ")";
    return false;
  }

  bool Byte(std::uint8_t& out) {
    if (!Need(1)) return false;
    out = bytes_[pos_++];
    return true;
  }
  bool Int32(std::int32_t& out) {
    if (!Need(4)) return false;
    std::uint32_t u = 0;
    // The cast to 32 bits comes before the shift, so a top byte of 80 or more does not shift into
    // the sign bit of an int.
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += 4;
    out = static_cast<std::int32_t>(u);
    return true;
  }
  // A length-prefixed string, viewed in place.
  bool String(std::string_view& out) {
    Mark();
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
      std::uint8_t b;
      if (!Byte(b)) return false;
      // The fifth byte ends the prefix and holds the top bits of a 31-bit length.
      if (i == 4 && b > 0x07) return Fail("string length prefix too large");
      // Undoes the Writer's split: C8 01 gives 72 plus 1 shifted by 7, which is 200.
      length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
      // Longer forms than the shortest (trailing 0x80 bytes) are valid too.
      if (!(b & 0x80)) break;
    }
    if (!Need(length)) return false;
    // No copy is made, so the view is good only as long as the input bytes are.
    out = std::string_view(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    return true;
  }

  // Expectations: each reads a field and fails unless it has this value.
  bool ExpectByte(std::uint8_t want, std::string_view what) {
    Mark();
    std::uint8_t got;
    if (!Byte(got)) return false;
    if (got != want)
      return Fail(std::string(what) + " is " + std::to_string(got) + ", expected " + std::to_string(want));
    return true;
  }
  bool ExpectInt32(std::int32_t want, std::string_view what) {
    Mark();
    std::int32_t got;
    if (!Int32(got)) return false;
    if (got != want)
      return Fail(std::string(what) + " is " + std::to_string(got) + ", expected " + std::to_string(want));
    return true;
  }
  bool ExpectString(std::string_view want, std::string_view what) {
    std::string_view got;
    // String marks the start of the field itself, so a mismatch below is reported at the length
    // prefix.
    if (!String(got)) return false;
    if (got != want)
      return Fail(std::string(what) + " is \"" + Printable(got) + "\", expected \"" + std::string(want) + "\"");
    return true;
  }
  // A record type byte; names the record so that a damaged file says where.
  bool ExpectRecord(std::uint8_t want, std::string_view record) {
    return ExpectByte(want, std::string("record type of the ") + std::string(record));
  }

  // Marks where the next field starts, for the failure message.
  void Mark() {
    // Remembered before the read because pos_ has moved on by the time a value is found wrong. A
    // bad major version is reported at byte 9, where it starts, not 13. After a failure the mark
    // stays put.
    if (ok()) failAt_ = pos_;
  }

  // Makes text from a damaged file fit for a one-line message: at most 64 characters, with quotes
  // and bytes outside printable ASCII shown as question marks.
  static std::string Printable(std::string_view s) {
    std::string out;
    for (char c : s.substr(0, 64)) out += (c >= 0x20 && c < 0x7F && c != '"') ? c : '?';
    if (s.size() > 64) out += "...";
    return out;
  }

 private:
  bool Need(std::size_t n) {
    if (!ok()) return false;
    // pos_ never passes the end, so the subtraction cannot wrap, while pos_ + n could for a huge
    // n.
    if (bytes_.size() - pos_ < n) {
      failAt_ = pos_;
      return Fail("file cut short");
    }
    return true;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  std::size_t failAt_ = 0;
  std::string error_;
};

}  // namespace

std::string LibraryDisplayName(std::string_view simpleName) {
  return std::string(simpleName) + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
}

std::vector<std::uint8_t> EncodePlayerData(const PlayerData& data) {
  return EncodePlayerData(data, LibraryDisplayName());
}

std::vector<std::uint8_t> EncodePlayerData(const PlayerData& data, std::string_view libraryDisplayName) {
  Writer w;
  w.Byte(kSerializedStreamHeader);
  w.Int32(kRootId);
  w.Int32(-1);  // HeaderId
  w.Int32(1);   // MajorVersion
  w.Int32(0);   // MinorVersion

  w.Byte(kBinaryLibrary);
  w.Int32(kLibraryId);
  w.String(libraryDisplayName);

  w.Byte(kClassWithMembersAndTypes);
  w.Int32(kRootId);
  w.String(kRootClass);
  w.Int32(static_cast<std::int32_t>(kRootMembers.size()));
  for (auto name : kRootMembers) w.String(name);
  for (auto type : kRootTypes) w.Byte(type);
  // One entry of extra type information per member, in member order: a primitive code for the
  // plain values, the class name for mouse.
  w.Byte(kPrimitiveInt32);
  w.String(kListClass);
  w.Byte(kPrimitiveInt32);
  w.Byte(kPrimitiveInt32);
  w.Byte(kPrimitiveInt32);
  w.Byte(kPrimitiveBoolean);
  w.Int32(kLibraryId);
  w.Int32(data.coin);
  // The list is not nested here. The root holds just a reference to its id, and the list record
  // follows after the root's last value; _items is handled the same way.
  w.Byte(kMemberReference);
  w.Int32(kListId);
  w.Int32(data.loveStar);
  w.Int32(data.levelNum);
  w.Int32(data.leveldotNum);
  w.Byte(data.firstGetSkin ? 1 : 0);

  w.Byte(kSystemClassWithMembersAndTypes);
  w.Int32(kListId);
  w.String(kListClass);
  w.Int32(static_cast<std::int32_t>(kListMembers.size()));
  for (auto name : kListMembers) w.String(name);
  for (auto type : kListTypes) w.Byte(type);
  for (std::size_t i = 0; i < kListMembers.size(); ++i) w.Byte(kPrimitiveInt32);
  w.Byte(kMemberReference);
  w.Int32(kArrayId);
  w.Int32(data.mouse.Count());
  w.Int32(data.mouse.Version());

  w.Byte(kArraySinglePrimitive);
  w.Int32(kArrayId);
  // The whole storage is written, unused tail included, so the length must be Capacity() and not
  // Count(). A list of 2 elements in 4 slots writes length 4 and four values.
  w.Int32(data.mouse.Capacity());
  w.Byte(kPrimitiveInt32);
  for (std::int32_t v : data.mouse.Items()) w.Int32(v);

  w.Byte(kMessageEnd);
  return w.Take();
}

DecodedSave DecodePlayerData(std::span<const std::uint8_t> bytes) {
  DecodedSave result;
  Reader r(bytes);
  // result.data is set only at the very end, so each failure return leaves it without a value.
  auto failed = [&]() {
    result.error = r.error();
    return result;
  };
  if (bytes.empty()) {
    result.error = "file is empty";
    return result;
  }

  // 1. Header.
  r.ExpectRecord(kSerializedStreamHeader, "stream header");
  r.ExpectInt32(kRootId, "root id");
  r.ExpectInt32(-1, "header id");
  r.ExpectInt32(1, "major version");
  r.ExpectInt32(0, "minor version");
  if (!r.ok()) return failed();

  // 2. Library: any name.
  std::string_view library;
  r.ExpectRecord(kBinaryLibrary, "library record");
  r.ExpectInt32(kLibraryId, "library id");
  r.String(library);
  if (!r.ok()) return failed();

  // 3. The root object.
  PlayerData data;
  r.ExpectRecord(kClassWithMembersAndTypes, "root object");
  r.ExpectInt32(kRootId, "root object id");
  std::string_view rootClass;
  r.Mark();
  if (r.String(rootClass) && rootClass != kRootClass)
    r.Fail("root object is of class \"" + Reader::Printable(rootClass) + "\", not PlayerData");
  r.ExpectInt32(static_cast<std::int32_t>(kRootMembers.size()), "PlayerData member count");
  for (auto name : kRootMembers) r.ExpectString(name, "PlayerData member name");
  for (auto type : kRootTypes) r.ExpectByte(type, "PlayerData member type");
  r.ExpectByte(kPrimitiveInt32, "type of coin");
  r.ExpectString(kListClass, "class of mouse");
  r.ExpectByte(kPrimitiveInt32, "type of loveStar");
  r.ExpectByte(kPrimitiveInt32, "type of levelNum");
  r.ExpectByte(kPrimitiveInt32, "type of leveldotNum");
  r.ExpectByte(kPrimitiveBoolean, "type of firstGetSkin");
  r.ExpectInt32(kLibraryId, "PlayerData library id");
  r.Int32(data.coin);
  r.ExpectByte(kMemberReference, "record type of the mouse reference");
  r.ExpectInt32(kListId, "mouse reference id");
  r.Int32(data.loveStar);
  r.Int32(data.levelNum);
  r.Int32(data.leveldotNum);
  std::uint8_t flag = 0;
  r.Byte(flag);
  // Any non-zero byte counts as true, although the encoder writes only 0 or 1.
  data.firstGetSkin = flag != 0;
  if (!r.ok()) return failed();

  // 4. The list object.
  std::int32_t size = 0;
  std::int32_t version = 0;
  r.ExpectRecord(kSystemClassWithMembersAndTypes, "list object");
  r.ExpectInt32(kListId, "list object id");
  r.ExpectString(kListClass, "list class");
  r.ExpectInt32(static_cast<std::int32_t>(kListMembers.size()), "list member count");
  for (auto name : kListMembers) r.ExpectString(name, "list member name");
  for (auto type : kListTypes) r.ExpectByte(type, "list member type");
  for (std::size_t i = 0; i < kListMembers.size(); ++i) r.ExpectByte(kPrimitiveInt32, "list member primitive type");
  r.ExpectByte(kMemberReference, "record type of the _items reference");
  r.ExpectInt32(kArrayId, "_items reference id");
  r.Int32(size);
  r.Int32(version);
  if (!r.ok()) return failed();

  // 5. The storage array. Its length is checked against the bytes left
  // before anything is allocated for it.
  std::int32_t length = 0;
  r.ExpectRecord(kArraySinglePrimitive, "list storage");
  r.ExpectInt32(kArrayId, "list storage id");
  r.Mark();
  if (r.Int32(length) && length < 0) r.Fail("list storage length " + std::to_string(length) + " is negative");
  r.ExpectByte(kPrimitiveInt32, "list storage element type");
  if (!r.ok()) return failed();
  // A damaged length could otherwise ask for gigabytes. Dividing the bytes left avoids overflow:
  // with 15 left, 15 / 4 is 3, so a length of 4 is refused. The cast relies on the negative check
  // above.
  if ((bytes.size() - r.position()) / 4 < static_cast<std::size_t>(length)) {
    r.Mark();
    r.Fail("list storage length " + std::to_string(length) + " runs past the end of the file");
    return failed();
  }
  std::vector<std::int32_t> items(static_cast<std::size_t>(length));
  for (auto& v : items) r.Int32(v);

  // 6. End.
  r.ExpectRecord(kMessageEnd, "end record");
  if (!r.ok()) return failed();

  // The reads above prove only that the array is complete; whether _size fits in it is checked
  // here.
  auto list = IntList::FromStored(std::move(items), size, version);
  if (!list) {
    result.error = "list _size " + std::to_string(size) + " is outside its storage of " + std::to_string(length);
    return result;
  }
  data.mouse = std::move(*list);
  result.data = std::move(data);
  // library is a view into the input, so the result gets its own string.
  result.libraryName = std::string(library);
  // Bytes after the end record are not an error; this count shows where the record sequence
  // stopped.
  result.length = r.position();
  return result;
}

}  // namespace game
