#pragma once
// The art's shared data: where the main screens' elements sit (art/layout.json)
// and what every sprite is (art/manifest.json). Scene builders and the art
// tools place their objects from here, so the game follows the layout the art
// was drawn for.
//
// layout.json is grouped by screen ("play", "hud", "winPanel", "shop",
// "collection", "vip"); inside a screen an element is named by its path of
// keys and list indices: "meter/bar", "customer/Head", "levelRow/children/2".
// Positions are layout units of the 1080 x 1920 reference canvas, from its
// bottom-left corner; a sprite's pivot lands on its element's "pos".
//
// A file that is missing or malformed leaves its half empty (every lookup
// then finds nothing) and writes one error line naming the file.

#include <array>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"

namespace game {

/// One sprite of the manifest.
struct SpriteInfo {
  std::string name;                // "play/meter_bar"
  std::string file;                // relative to the asset root: "art/play/meter_bar.png"
  engine::Vec2 size;               // native size in pixels (= layout units on the reference screen)
  engine::Vec2 pivot{0.5f, 0.5f};  // a fraction of the size, from the bottom-left
  std::array<float, 4> slice{};    // borders kept when stretched: left, bottom, right, top
  std::string note;
};

/// One element of a screen: a sprite placed somewhere, maybe with a label.
struct LayoutElement {
  std::string sprite;                    // manifest name; empty when the element has no sprite
  std::string alternate;                 // the lit / switched-on sprite ("lit" or "on"), if any
  std::optional<engine::Vec2> pos;       // where the sprite's pivot lands
  std::optional<engine::Vec2> size;      // overrides the sprite's native size
  std::optional<engine::Vec2> localPos;  // relative to the parent's centre
  std::optional<engine::Vec2> text;      // the centre of the element's text label
  float textSize = 0;                    // the label's em size
  std::string suggested;                 // the label text the art was drawn for
  float scale = 1;
  float rotation = 0;   // degrees counter-clockwise
  bool mirror = false;  // drawn with local scale x = -1
};

class LayoutData {
 public:
  /// Empty: every lookup finds nothing.
  LayoutData();

  /// Reads both files; a missing or malformed one is left empty with an error line.
  static LayoutData Load(const std::string& layoutPath, const std::string& manifestPath);
  /// The same from the files' texts (nullopt: that file could not be read);
  /// the sources name them in error lines.
  static LayoutData Parse(std::optional<std::string_view> layoutText, std::optional<std::string_view> manifestText,
                          std::string_view layoutSource, std::string_view manifestSource);
  /// Reads art/layout.json and art/manifest.json of the built assets (engine::assets).
  static LayoutData LoadBuilt();

  bool hasLayout() const { return layout_ != nullptr; }
  bool hasManifest() const { return !sprites_.empty(); }

  // --- layout.json ---
  /// The reference screen the positions are given for (1080 x 1920 by default).
  engine::Vec2 screen() const;
  /// The font family and the colour of the engine's labels.
  std::string font() const;
  engine::Color textColor() const;

  /// The element at `path` of `screenName`, nullopt when there is none (a
  /// value there that is not an element gives a warning line too).
  std::optional<LayoutElement> Element(std::string_view screenName, std::string_view path) const;
  /// A point [x, y], a number or a rectangle {x, y, w, h} at `path`; nullopt when there is none.
  std::optional<engine::Vec2> Point(std::string_view screenName, std::string_view path) const;
  std::optional<float> Number(std::string_view screenName, std::string_view path) const;
  std::optional<engine::Rect> Rectangle(std::string_view screenName, std::string_view path) const;
  /// The text at `path` ("" when there is none).
  std::string String(std::string_view screenName, std::string_view path) const;
  /// The length of the list at `path` (0 when there is none).
  std::size_t Count(std::string_view screenName, std::string_view path) const;

  // --- manifest.json ---
  /// Every sprite, in name order.
  const std::vector<SpriteInfo>& Sprites() const { return sprites_; }
  /// The sprite with this manifest name, or nullptr.
  const SpriteInfo* Sprite(std::string_view name) const;
  /// The full path of a sprite's PNG in the built assets ("" when the name is unknown).
  std::string SpriteFile(std::string_view name) const;
  /// A catalogue list of the manifest ("faces", "eyebrowsOne"), empty when there is none.
  std::vector<std::string> List(std::string_view field) const;

 private:
  const nlohmann::json* Find(std::string_view screenName, std::string_view path) const;

  std::shared_ptr<const nlohmann::json> layout_;
  std::shared_ptr<const nlohmann::json> lists_;
  std::vector<SpriteInfo> sprites_;
};

/// What keeps the built art (engine::assets) from making the game's screens:
/// "" when nothing does, else one phrase naming the asset folder, the file
/// (art/layout.json, art/manifest.json) or the HUD part that is missing or
/// damaged. Writes no log line; the game says it once and does not start.
std::string CheckBuiltArt();

}  // namespace game
