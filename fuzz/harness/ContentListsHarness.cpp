// The content lists' reader (names and colours): a list is taken whole or
// not at all, and a rejection says why.

#include <string>
#include <string_view>

#include "fuzz/harness/Harness.h"
#include "game/scenes/ContentLists.h"

namespace fuzz {

int ContentLists(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const char* key : {"womanNames", "manNames", "colors"}) {
    std::string error;
    auto list = game::ParseStringList(text, key, error);
    Check(list.has_value() == error.empty(), "a list is read, or the reason it is not is given");
  }
  return 0;
}

}  // namespace fuzz
