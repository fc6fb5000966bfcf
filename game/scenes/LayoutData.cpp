/*
 * Reads two JSON files, one of screen positions and one of sprites, and answers lookups by name in
 * them. Loading runs from file to text to parsed document: the layout stays a JSON tree that Find
 * walks on demand, while the manifest is turned into a sorted sprite table plus its optional
 * lists. The screen lookups go through Find and then check the type of what it returned, so absent
 * data comes back as nullopt, null, zero or empty text. The check at the end reads the files
 * itself and returns its finding as a phrase for the caller.
 */
#include "game/scenes/LayoutData.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/io/Assets.h"
#include "engine/io/Files.h"
#include "engine/io/HtmlColor.h"
#include "engine/io/JsonNumber.h"
#include "engine/io/Log.h"

namespace game {
namespace {

using nlohmann::json;

// The parsed text, or null after an error line naming its source.
std::shared_ptr<const json> ParseJson(std::string_view text, std::string_view source) {
  // With exceptions turned off, broken text gives a discarded value instead of a throw, so one
  // test covers both bad syntax and a top level that is no object.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::log::Error("layout data: " + std::string(source) + " is not a JSON object");
    return nullptr;
  }
  // The tree is shared and const, so copying a LayoutData copies only a pointer to it.
  return std::make_shared<const json>(std::move(doc));
}

// The file's text, or nullopt after an error line naming it.
std::optional<std::string> ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::log::Error("layout data: cannot read " + path);
    return std::nullopt;
  }
  // An empty file yields empty text, not nullopt, so it is ParseJson that reports it.
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// An optional point member; false when it is there but not [x, y].
bool ReadPointMember(const json& j, const char* key, std::optional<engine::Vec2>& out) {
  auto it = j.find(key);
  // A missing key counts as success and leaves `out` unset; callers must still test the optional.
  if (it == j.end()) return true;
  engine::Vec2 p;
  if (!engine::ReadPoint(*it, p)) return false;
  out = p;
  return true;
}

std::string StringMember(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

float NumberMember(const json& j, const char* key, float fallback) {
  auto it = j.find(key);
  auto value = it != j.end() ? engine::FiniteFloat(*it) : std::nullopt;
  return value ? *value : fallback;
}

// The sprites of a manifest; an entry without a proper size is left out with a line.
std::vector<SpriteInfo> ReadSprites(const json& doc, const std::string& path) {
  std::vector<SpriteInfo> out;
  auto sprites = doc.find("sprites");
  if (sprites == doc.end() || !sprites->is_object()) {
    engine::log::Error("layout data: " + path + " has no \"sprites\" object");
    return out;
  }
  for (const auto& [name, entry] : sprites->items()) {
    SpriteInfo info;
    info.name = name;
    // value() throws on anything but an object, hence the is_object test first; a missing key
    // gives a JSON null, which ends up in the error branch below.
    auto w = entry.is_object() ? engine::FiniteFloat(entry.value("w", json())) : std::nullopt;
    auto h = entry.is_object() ? engine::FiniteFloat(entry.value("h", json())) : std::nullopt;
    if (!w || !h) {
      engine::log::Error("layout data: " + path + ": sprite " + name + " has no w and h");
      continue;
    }
    info.size = {*w, *h};
    // Without a "file" text the path follows from the name: "play/meter_bar" gives
    // "art/play/meter_bar.png".
    info.file =
        entry.contains("file") && entry["file"].is_string() ? entry["file"].get<std::string>() : "art/" + name + ".png";
    if (auto it = entry.find("pivot"); it != entry.end()) engine::ReadPoint(*it, info.pivot);
    // Only a list of exactly four borders is taken; otherwise all stay 0. Within such a list, an
    // unusable border becomes 0 and the others are kept.
    if (auto it = entry.find("slice"); it != entry.end() && it->is_array() && it->size() == 4)
      for (std::size_t i = 0; i < 4; ++i) info.slice[i] = engine::FiniteFloat((*it)[i]).value_or(0);
    info.note = StringMember(entry, "note");
    out.push_back(std::move(info));
  }
  // Sprite() does a binary search on this order, so both must compare names the same way.
  std::sort(out.begin(), out.end(), [](const SpriteInfo& a, const SpriteInfo& b) { return a.name < b.name; });
  return out;
}

}  // namespace

LayoutData::LayoutData() = default;

LayoutData LayoutData::Load(const std::string& layoutPath, const std::string& manifestPath) {
  auto layout = ReadText(layoutPath);
  auto manifest = ReadText(manifestPath);
  // The views point into the two local strings, which outlive the call; Parse copies what it
  // keeps.
  return Parse(layout ? std::optional<std::string_view>(*layout) : std::nullopt,
               manifest ? std::optional<std::string_view>(*manifest) : std::nullopt, layoutPath, manifestPath);
}

LayoutData LayoutData::Parse(std::optional<std::string_view> layoutText, std::optional<std::string_view> manifestText,
                             std::string_view layoutSource, std::string_view manifestSource) {
  LayoutData data;
  // No text means no new error line here, since ReadText has already written one.
  if (layoutText) data.layout_ = ParseJson(*layoutText, layoutSource);
  if (auto manifest = manifestText ? ParseJson(*manifestText, manifestSource) : nullptr) {
    data.sprites_ = ReadSprites(*manifest, std::string(manifestSource));
    // The lists get their own copy because the manifest document is dropped at the end of this
    // block.
    if (auto it = manifest->find("lists"); it != manifest->end() && it->is_object())
      data.lists_ = std::make_shared<const json>(*it);
  }
  return data;
}

LayoutData LayoutData::LoadBuilt() {
  return Load(engine::assets::Path("art/layout.json"), engine::assets::Path("art/manifest.json"));
}

// Takes one step per key: "levelRow/children/2" in "play" passes through two objects and then
// picks index 2 of a list. The pointer leads into the shared tree and is valid only while a
// LayoutData holds that tree.
const json* LayoutData::Find(std::string_view screenName, std::string_view path) const {
  if (!layout_) return nullptr;
  const json* node = layout_.get();
  auto step = [&](std::string_view key) -> bool {
    if (node->is_object()) {
      auto it = node->find(key);
      if (it == node->end()) return false;
      node = &*it;
      return true;
    }
    if (node->is_array()) {
      std::size_t index = 0;
      if (key.size() > 9) return false;  // no list is that long; more digits would overflow
      for (char c : key) {
        if (c < '0' || c > '9') return false;
        // For "12" the index goes 0, 1, then 1 * 10 + 2 = 12.
        index = index * 10 + static_cast<std::size_t>(c - '0');
      }
      // An empty key skips the digit loop with index 0, so without this test it would name the
      // first item.
      if (key.empty() || index >= node->size()) return false;
      node = &(*node)[index];
      return true;
    }
    return false;
  };
  // The screen name is a single key and is not split at slashes; an empty path then means the
  // whole screen.
  if (!step(screenName)) return nullptr;
  if (path.empty()) return node;
  // An empty segment ("list/") names nothing.
  for (std::size_t begin = 0;;) {
    std::size_t slash = path.find('/', begin);
    std::string_view key = slash == std::string_view::npos ? path.substr(begin) : path.substr(begin, slash - begin);
    if (!step(key)) return nullptr;
    if (slash == std::string_view::npos) break;
    begin = slash + 1;
  }
  return node;
}

engine::Vec2 LayoutData::screen() const {
  engine::Vec2 size{1080, 1920};
  if (layout_ && layout_->contains("screen")) engine::ReadPoint((*layout_)["screen"], size);
  return size;
}

std::string LayoutData::font() const { return layout_ ? StringMember(*layout_, "font") : std::string(); }

engine::Color LayoutData::textColor() const {
  engine::Color c = engine::Color::Black();
  // The colour is set back to black on failure, so a partly read value cannot remain.
  if (layout_ && !engine::ParseHtmlColor(StringMember(*layout_, "textColor"), c)) c = engine::Color::Black();
  return c;
}

std::optional<LayoutElement> LayoutData::Element(std::string_view screenName, std::string_view path) const {
  const json* j = Find(screenName, path);
  if (!j) return std::nullopt;
  LayoutElement e;
  // The object test must come first. One malformed point rejects the whole element, while absent
  // points are fine, so an element may come back without a "pos".
  bool ok = j->is_object() && ReadPointMember(*j, "pos", e.pos) && ReadPointMember(*j, "size", e.size) &&
            ReadPointMember(*j, "localPos", e.localPos) && ReadPointMember(*j, "text", e.text);
  if (!ok) {
    engine::log::Warn("layout data: " + std::string(screenName) + "/" + std::string(path) +
                      " is not an element with [x, y] points");
    return std::nullopt;
  }
  e.sprite = StringMember(*j, "sprite");
  e.alternate = StringMember(*j, "lit");
  // "on" is read only when "lit" gave nothing, so "lit" wins if both are there.
  if (e.alternate.empty()) e.alternate = StringMember(*j, "on");
  e.textSize = NumberMember(*j, "textSize", 0);
  e.suggested = StringMember(*j, "suggested");
  e.scale = NumberMember(*j, "scale", 1);
  e.rotation = NumberMember(*j, "rotation", 0);
  auto mirror = j->find("mirror");
  // Only a JSON true mirrors; a 1 or the text "true" does not.
  e.mirror = mirror != j->end() && mirror->is_boolean() && mirror->get<bool>();
  return e;
}

std::optional<engine::Vec2> LayoutData::Point(std::string_view screenName, std::string_view path) const {
  const json* j = Find(screenName, path);
  engine::Vec2 p;
  if (!j || !engine::ReadPoint(*j, p)) return std::nullopt;
  return p;
}

std::optional<float> LayoutData::Number(std::string_view screenName, std::string_view path) const {
  const json* j = Find(screenName, path);
  if (!j) return std::nullopt;
  return engine::FiniteFloat(*j);
}

std::optional<engine::Rect> LayoutData::Rectangle(std::string_view screenName, std::string_view path) const {
  const json* j = Find(screenName, path);
  if (!j || !j->is_object()) return std::nullopt;
  std::optional<float> v[4];
  const char* keys[4] = {"x", "y", "w", "h"};
  for (int i = 0; i < 4; ++i) {
    // operator[] on a const object requires the key to exist, so contains() has to come first. One
    // missing or unusable number drops the whole rectangle.
    if (!j->contains(keys[i])) return std::nullopt;
    v[i] = engine::FiniteFloat((*j)[keys[i]]);
    if (!v[i]) return std::nullopt;
  }
  return engine::Rect{{*v[0], *v[1]}, {*v[2], *v[3]}};
}

std::string LayoutData::String(std::string_view screenName, std::string_view path) const {
  const json* j = Find(screenName, path);
  return j && j->is_string() ? j->get<std::string>() : std::string();
}

std::size_t LayoutData::Count(std::string_view screenName, std::string_view path) const {
  const json* j = Find(screenName, path);
  return j && j->is_array() ? j->size() : 0;
}

const SpriteInfo* LayoutData::Sprite(std::string_view name) const {
  auto it = std::lower_bound(sprites_.begin(), sprites_.end(), name,
                             [](const SpriteInfo& s, std::string_view n) { return s.name < n; });
  // lower_bound stops at the first name not less than the wanted one, which may be a different
  // sprite, hence the equality test. The pointer belongs to this object's own table, which copies
  // do not share.
  return it != sprites_.end() && it->name == name ? &*it : nullptr;
}

std::string LayoutData::SpriteFile(std::string_view name) const {
  const SpriteInfo* s = Sprite(name);
  return s ? engine::assets::Path(s->file) : std::string();
}

std::vector<std::string> LayoutData::List(std::string_view field) const {
  std::vector<std::string> out;
  if (!lists_) return out;
  auto it = lists_->find(field);
  if (it == lists_->end() || !it->is_array()) return out;
  for (const json& name : *it)
    if (name.is_string()) out.push_back(name.get<std::string>());
  return out;
}

std::string CheckBuiltArt() {
  const std::string& root = engine::assets::Root();
  std::error_code ec;
  // The error_code overload reports a failed query as false instead of throwing.
  if (!std::filesystem::is_directory(root, ec)) return "the asset folder " + root + " is missing";
  std::string texts[2];
  const std::string paths[2] = {engine::assets::Path("art/layout.json"), engine::assets::Path("art/manifest.json")};
  for (int i = 0; i < 2; ++i) {
    auto bytes = engine::files::ReadAll(paths[i], ec);
    if (!bytes) return paths[i] + (ec == std::errc::no_such_file_or_directory ? " is missing" : ": " + ec.message());
    // The texts are kept so that the lookups below work on the same bytes that were checked here.
    texts[i].assign(bytes->begin(), bytes->end());
    const json doc = json::parse(texts[i], nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return paths[i] + " is damaged: not a whole JSON object";
    if (i == 1) {
      auto sprites = doc.find("sprites");
      if (sprites == doc.end() || !sprites->is_object() || sprites->empty()) return paths[i] + " lists no sprites";
    }
  }
  const LayoutData data = LayoutData::Parse(texts[0], texts[1], paths[0], paths[1]);
  // The HUD's show and hide and its settings need every one of these.
  for (const char* part : {"btnSettings", "vibrationBtn", "soundBtn", "goldPanel"}) {
    auto el = data.Element("hud", part);
    // Element() accepts an entry without "pos", so it is tested here. A sprite that ReadSprites
    // left out for lack of a size counts as missing too.
    if (!el || !el->pos || !data.Sprite(el->sprite))
      return paths[0] + " places no hud/" + part + " with a sprite of the manifest";
  }
  return "";
}

}  // namespace game
