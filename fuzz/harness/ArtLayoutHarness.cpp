// The art data reader (art/layout.json and art/manifest.json): the input is
// the layout text, a NUL byte, then the manifest text. Every lookup the
// scene builders can make is tried on every path the layout holds.

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "fuzz/harness/Harness.h"
#include "game/scenes/LayoutData.h"

namespace fuzz {
namespace {

using nlohmann::json;

void TryPath(const game::LayoutData& data, const std::string& screen, const std::string& path) {
  (void)data.Element(screen, path);
  (void)data.Point(screen, path);
  if (auto n = data.Number(screen, path)) Check(!std::isnan(*n), "a number is a number");
  (void)data.Rectangle(screen, path);
  (void)data.String(screen, path);
  (void)data.Count(screen, path);
}

// Walks the layout's own tree a few levels deep, asking for every path in it.
void Walk(const game::LayoutData& data, const json& node, const std::string& screen, const std::string& path,
          int depth) {
  TryPath(data, screen, path);
  if (depth == 0) return;
  std::string prefix = path.empty() ? "" : path + "/";
  if (node.is_object()) {
    for (const auto& [key, child] : node.items()) Walk(data, child, screen, prefix + key, depth - 1);
  } else if (node.is_array()) {
    for (std::size_t i = 0; i < node.size() && i < 16; ++i)
      Walk(data, node[i], screen, prefix + std::to_string(i), depth - 1);
  }
}

}  // namespace

int ArtLayout(const std::uint8_t* bytes, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(bytes), size);
  std::size_t split = text.find('\0');
  std::string_view layout = text.substr(0, split);
  std::string_view manifest = split == std::string_view::npos ? std::string_view() : text.substr(split + 1);
  auto data = game::LayoutData::Parse(layout, manifest, "layout", "manifest");

  (void)data.screen();
  (void)data.font();
  (void)data.textColor();
  for (const auto& sprite : data.Sprites()) {
    Check(data.Sprite(sprite.name) != nullptr, "every listed sprite is found by its name");
    (void)data.SpriteFile(sprite.name);
  }
  for (const char* list : {"faces", "bodys", "eyes", "eyebrowsOne", "mouthOne", "manCloths", ""}) (void)data.List(list);

  json doc = json::parse(layout, nullptr, false);
  if (doc.is_object())
    for (const auto& [screen, node] : doc.items()) Walk(data, node, screen, "", 4);
  for (const char* path : {"", "/", "a//b", "0", "99999999999999999999999", "children/-1"}) TryPath(data, "play", path);
  return 0;
}

}  // namespace fuzz
