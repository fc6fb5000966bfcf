#pragma once
// The save file's byte format: one NRBF object-graph stream holding a
// PlayerData graph, as exactly this record sequence (little-endian; strings
// carry a 7-bit variable-length byte count):
//
//   0  SerializedStreamHeader  RootId 1, HeaderId -1, version 1.0
//   12 BinaryLibrary           id 2, "<simple name>, Version=0.0.0.0, ..."
//   5  ClassWithMembersAndTypes id 1 "PlayerData", six members in file order,
//                              library 2, values; `mouse` is MemberReference 3
//   4  SystemClassWithMembersAndTypes id 3, the Int32 list class,
//                              `_items` (MemberReference 4), `_size`, `_version`
//   15 ArraySinglePrimitive    id 4, Int32 storage of the list
//   11 MessageEnd
//
// The reader takes that sequence and nothing else (any library name is
// accepted; a Boolean byte other than 0 reads as true, and a length prefix
// may use more of its 1 to 5 bytes than it needs). Anything else is a clean failure with a reason; no input can
// make it crash, hang, or allocate more than the input's own size. Bytes
// after the end record are not read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/state/PlayerData.h"

namespace game {

/// The simple name of the code library written in every save file.
inline constexpr std::string_view kSaveLibraryName = "SnipSalon";

/// The library's display name as written: the simple name followed by
/// ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null".
std::string LibraryDisplayName(std::string_view simpleName = kSaveLibraryName);

/// The record sequence for `data`, naming the given library display name.
std::vector<std::uint8_t> EncodePlayerData(const PlayerData& data);
std::vector<std::uint8_t> EncodePlayerData(const PlayerData& data, std::string_view libraryDisplayName);

struct DecodedSave {
  /// The record's values; nullopt when the bytes are not the record sequence.
  std::optional<PlayerData> data;
  /// Why the bytes were not accepted (empty on success).
  std::string error;
  /// The library display name the file names (on success).
  std::string libraryName;
  /// Bytes up to and including the end record (on success).
  std::size_t length = 0;
};

/// Reads the record sequence from the start of `bytes`.
DecodedSave DecodePlayerData(std::span<const std::uint8_t> bytes);

}  // namespace game
