#include "engine/io/Assets.h"

#include <cstdlib>

namespace engine::assets {
namespace {
std::string& Storage() {
  static std::string root = [] {
    const char* env = std::getenv("SNIP_ASSETS");
    return std::string(env && *env ? env : "assets");
  }();
  return root;
}
}  // namespace

void SetRoot(std::string root) {
  const char* env = std::getenv("SNIP_ASSETS");
  if (env && *env) return;  // the environment wins
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  Storage() = std::move(root);
}

const std::string& Root() { return Storage(); }

std::string Path(std::string_view relative) { return Root() + "/" + std::string(relative); }

}  // namespace engine::assets
