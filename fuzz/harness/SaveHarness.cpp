// Feeds arbitrary bytes to the save-file reader. Besides the sanitizers'
// checks it asserts what the reader promises: a failure always says why, an
// accepted file writes back to a file of the same values, and the
// range repairs leave values later code can index with.

#include <cstring>

#include "fuzz/harness/Harness.h"
#include "game/state/PlayerData.h"
#include "game/state/SaveFormat.h"

namespace fuzz {

int Save(const std::uint8_t* data, std::size_t size) {
  game::DecodedSave read = game::DecodePlayerData(std::span(data, size));
  if (!read.data) {
    Check(!read.error.empty(), "an unreadable file has a reason");
    return 0;
  }
  Check(read.error.empty(), "a readable file has no error");
  Check(read.length <= size, "the record sequence lies inside the input");
  // The reader accepts some forms the writer never makes (a Boolean byte
  // other than 1, a length prefix longer than needed), so what is written
  // back reads as the same values, and writing those again is stable.
  auto again = game::EncodePlayerData(*read.data, read.libraryName);
  game::DecodedSave reread = game::DecodePlayerData(std::span(again.data(), again.size()));
  Check(reread.data && *reread.data == *read.data, "writing back gives a file with the same values");
  Check(reread.length == again.size(), "a written file is one record sequence");
  Check(game::EncodePlayerData(*reread.data, reread.libraryName) == again, "writing is stable");

  game::PlayerData mended = *read.data;
  game::MendPlayerData(mended);
  Check(mended.loveStar >= 0 && mended.levelNum >= 0, "counters are not negative");
  Check(mended.leveldotNum >= 0 && mended.leveldotNum <= 4, "leveldotNum is 0 to 4");
  bool seen[16] = {};
  for (std::int32_t n : mended.mouse) {
    Check(n >= 1 && n <= 15 && !seen[n], "list entries are 1 to 15 without repeats");
    seen[n] = true;
  }
  Check(mended.mouse.Capacity() == read.data->mouse.Capacity(), "repairs keep the storage size");
  Check(game::MendPlayerData(mended).empty(), "repaired values need no more repairs");
  return 0;
}

}  // namespace fuzz
