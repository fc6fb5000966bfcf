/*
 * Keeps one process-wide root folder, "assets" until it is set, and joins relative paths to it;
 * paths built earlier keep the old root.
 */
#include "engine/io/Assets.h"

namespace engine::assets {
namespace {
std::string& Storage() {
  static std::string root = "assets";
  return root;
}
}  // namespace

void SetRoot(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  Storage() = std::move(root);
}

const std::string& Root() { return Storage(); }

std::string Path(std::string_view relative) { return Root() + "/" + std::string(relative); }

}  // namespace engine::assets
