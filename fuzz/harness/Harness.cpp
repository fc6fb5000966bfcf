/*
 * Collects the harnesses in one named table and gives them a shared failure path that ends the
 * process, so a broken promise surfaces as a crash.
 */
#include "fuzz/harness/Harness.h"

#include <cstdio>
#include <cstdlib>

#include "engine/io/Log.h"

namespace fuzz {

const std::vector<Target>& Targets() {
  static const std::vector<Target> targets{
      {"save", Save}, {"hair_layout", HairLayout},     {"art_layout", ArtLayout},
      {"clip", Clip}, {"content_lists", ContentLists}, {"touch_script", TouchScript},
      {"png", Png},   {"host_message", HostMessage},
  };
  return targets;
}

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "reader check failed: %s\n", what);
    // Unlike assert, this still stops a build that defines NDEBUG.
    std::abort();
  }
}

void QuietLog() { engine::log::SetStderr(false); }

}  // namespace fuzz
