// Feeds arbitrary bytes to the save-file reader. Besides the sanitizers'
// checks it asserts what the reader promises: a failure always says why, an
// accepted file writes back to exactly the bytes that were read, and the
// range repairs leave values later code can index with.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/state/PlayerData.h"
#include "game/state/SaveFormat.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "save reader check failed: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  game::DecodedSave read = game::DecodePlayerData(std::span(data, size));
  if (!read.data) {
    Check(!read.error.empty(), "an unreadable file has a reason");
    return 0;
  }
  Check(read.error.empty(), "a readable file has no error");
  Check(read.length <= size, "the record sequence lies inside the input");
  auto again = game::EncodePlayerData(*read.data, read.libraryName);
  Check(again.size() == read.length && std::memcmp(again.data(), data, again.size()) == 0,
        "writing back gives the bytes read");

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
