#include "app/Version.h"

namespace app {

extern const char* const kBuildCommit;  // written at build time (cmake/BuildCommit.cmake)

std::string VersionText() {
  std::string text = std::string("snip-salon ") + SNIP_VERSION;
  if (*kBuildCommit) text += std::string(" (commit ") + kBuildCommit + ")";
  return text;
}

}  // namespace app
