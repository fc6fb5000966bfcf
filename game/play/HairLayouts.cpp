/*
 * Reads and writes hair layouts as JSON and turns the stored ones into object templates. At
 * registration each file passes through LoadHairLayout and ParseHairLayout into a HairLayout,
 * which its template then holds; BuildGroup creates the dots from it at each instantiation, with
 * no further file access. LoadHairLayoutFrame and FormatHairLayout serve the other direction,
 * finding a layout's frame and producing its file text. Loaders report failure as an empty
 * optional with the reason in `error`.
 */
#include "game/play/HairLayouts.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/io/Assets.h"
#include "engine/io/JsonNumber.h"
#include "engine/io/Log.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"

namespace game {
namespace {

using nlohmann::json;

std::optional<std::string> ReadText(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The shortest text that reads back as the same float (dots are whole pixels,
// or quarters of one in a moustache layout).
std::string Number(float v) {
  // Nine significant digits bring any finite float back exactly: 40 prints as "40", 0.1f as
  // "0.100000001".
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

// Appends the dots under `key` to `out`. An empty list is accepted, a missing one is not. On a bad
// dot `out` keeps those read before it, so the caller must discard the layout, as ParseHairLayout
// does.
bool ReadDots(const json& doc, const char* key, std::vector<engine::Vec2>& out, std::string& error) {
  auto it = doc.find(key);
  if (it == doc.end() || !it->is_array()) {
    error = std::string("no \"") + key + "\" list of dots";
    return false;
  }
  out.reserve(it->size());
  for (const json& p : *it) {
    engine::Vec2 v;
    if (!engine::ReadPoint(p, v)) {
      error = std::string("a dot of \"") + key + "\" is not [x, y]";
      return false;
    }
    out.push_back(v);
  }
  return true;
}

// The sprites shared by all dots of each kind. Both stay null when the engine has no RenderSystem.
struct DotLook {
  std::shared_ptr<engine::Sprite> falseSprite;
  std::shared_ptr<engine::Sprite> trueSprite;
};

void BuildGroup(engine::SceneObject& root, const char* name, const std::vector<engine::Vec2>& dots, Hair kind,
                const std::shared_ptr<engine::Sprite>& sprite, float scale, const HairDotHook& decorate) {
  engine::Engine& e = root.engine();
  engine::SceneObject& group = e.CreateObject(name, &root);
  group.SetAnchoredSize({0, 0});
  // Sized in the layout's own units, so that the game's scale of the layout
  // brings every dot back to its size on the reference screen.
  const engine::Vec2 size{kHairDotSize / scale, kHairDotSize / scale};
  for (engine::Vec2 p : dots) {
    engine::SceneObject& dot = e.CreateObject("Hair", &group);
    dot.SetAnchoredPosition(p);
    dot.SetAnchoredSize(size);
    dot.Add<engine::Image>().sprite = sprite;
    auto& collider = dot.Add<engine::CircleCollider2D>();
    collider.isTrigger = true;
    // At a layout scale of 4 the radius is 17.5 / 4 = 4.375 units and the dot 40 / 4 = 10 units
    // wide; scaling the layout by 4 gives 17.5 and 40 again.
    collider.radius = kHairDotRadius / scale;
    // Runs last, so the hook finds the image and collider already in place. The test matters
    // because calling an empty std::function throws.
    if (decorate) decorate(dot, kind);
  }
}

}  // namespace

const std::vector<std::string>& HairLayoutNames() {
  // Built once, on the first call, so the returned reference stays valid. The list has 14 + 5 + 5
  // = 24 names; tutorials count from 0, the others from 1.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (int i = 1; i <= 14; ++i) n.push_back("Hair" + std::to_string(i));
    for (int i = 1; i <= 5; ++i) n.push_back("Moustache" + std::to_string(i));
    for (int i = 0; i <= 4; ++i) n.push_back("Tutorial" + std::to_string(i));
    return n;
  }();
  return names;
}

std::string HairLayoutPath(std::string_view name) {
  // Only the prefix is looked at: any other name, known or not, goes under "Hair/".
  if (name.starts_with("Moustache")) return "Moustache/" + std::string(name);
  return "Hair/" + std::string(name);
}

std::optional<HairLayoutFrame> LoadHairLayoutFrame(std::string_view name, const std::string& artLayoutPath,
                                                   std::string& error) {
  auto text = ReadText(artLayoutPath, error);
  if (!text) return std::nullopt;
  // With exceptions turned off, malformed text gives a discarded value, which the next check turns
  // into an error.
  json doc = json::parse(*text, nullptr, false);
  if (doc.is_discarded()) {
    error = artLayoutPath + " is not JSON";
    return std::nullopt;
  }
  // An absent customer section becomes an empty object, so the check below reports it like any
  // other missing key.
  const json customer = doc.value("/play/customer"_json_pointer, json::object());
  engine::Vec2 headCentre, face;
  // Each contains must come before its lookup: `customer` is const, and operator[] on a const json
  // object is undefined for an absent key.
  if (!customer.contains("headCentre") || !engine::ReadPoint(customer["headCentre"], headCentre) ||
      !customer.contains("Face") || !customer["Face"].contains("pos") ||
      !engine::ReadPoint(customer["Face"]["pos"], face)) {
    error = artLayoutPath + " has no play.customer.headCentre or play.customer.Face.pos";
    return std::nullopt;
  }
  // Face's pivot is its centre, so its children's anchors refer to that point.
  if (name.starts_with("Moustache")) return HairLayoutFrame{face + kMoustacheAnchor, kMoustacheScale};
  // Here one local unit is one screen pixel, whereas a moustache dot at local (10, 5) lies (40,
  // 20) pixels from its origin.
  return HairLayoutFrame{headCentre, 1};
}

std::string FormatHairLayout(const HairLayout& layout) {
  std::string out = "{\n";
  // dump adds the quotes and escapes the name; it throws if the name is not valid UTF-8.
  out += "  \"picture\": " + json(layout.picture).dump() + ",\n";
  out += "  \"seed\": " + std::to_string(layout.seed) + ",\n";
  out += "  \"origin\": [" + Number(layout.frame.origin.x) + ", " + Number(layout.frame.origin.y) + "],\n";
  out += "  \"scale\": " + Number(layout.frame.scale) + ",\n";
  // Writes one list. `last` drops the comma after the closing bracket, since JSON allows none
  // before the final brace.
  auto list = [&](const char* key, const std::vector<engine::Vec2>& dots, bool last) {
    out += std::string("  \"") + key + "\": [";
    for (std::size_t i = 0; i < dots.size(); ++i) {
      out += i ? ",\n    [" : "\n    [";
      out += Number(dots[i].x) + ", " + Number(dots[i].y) + "]";
    }
    // An empty list closes on the same line, as "[]".
    out += dots.empty() ? "]" : "\n  ]";
    out += last ? "\n" : ",\n";
  };
  list("false", layout.falseDots, false);
  list("true", layout.trueDots, true);
  out += "}\n";
  return out;
}

std::optional<HairLayout> ParseHairLayout(std::string_view text, std::string& error) {
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  HairLayout layout;
  if (!doc.contains("picture") || !doc["picture"].is_string()) {
    error = "no \"picture\" name";
    return std::nullopt;
  }
  layout.picture = doc["picture"].get<std::string>();
  // The seed is optional and does not affect the dots: when absent, negative or fractional it
  // stays 0.
  if (doc.contains("seed") && doc["seed"].is_number_unsigned()) layout.seed = doc["seed"].get<std::uint64_t>();
  if (!doc.contains("origin") || !engine::ReadPoint(doc["origin"], layout.frame.origin)) {
    error = "no \"origin\" [x, y]";
    return std::nullopt;
  }
  auto scale = doc.contains("scale") ? engine::FiniteFloat(doc["scale"]) : std::nullopt;
  // Zero and negative scales are refused because BuildGroup and ToLocal divide by the scale.
  if (!scale || !(*scale > 0)) {
    error = "no positive \"scale\"";
    return std::nullopt;
  }
  layout.frame.scale = *scale;
  // The false list is read first and a failure there skips the true list, so `error` describes the
  // first problem found.
  if (!ReadDots(doc, "false", layout.falseDots, error) || !ReadDots(doc, "true", layout.trueDots, error))
    return std::nullopt;
  return layout;
}

std::optional<HairLayout> LoadHairLayout(const std::string& path, std::string& error) {
  auto text = ReadText(path, error);
  if (!text) return std::nullopt;
  auto layout = ParseHairLayout(*text, error);
  // The parser knows only the text, so the path is put in front here; ReadText's own error already
  // names it.
  if (!layout) error = path + ": " + error;
  return layout;
}

int RegisterHairLayoutTemplates(engine::Engine& engine, HairDotHook decorate, std::string layoutsDir) {
  if (layoutsDir.empty()) layoutsDir = engine::assets::Path("hair/layouts");
  DotLook look;
  // Without a RenderSystem the templates are still registered, and their dots get colliders and
  // images with no sprite.
  if (auto* render = engine.Get<engine::RenderSystem>()) {
    look.falseSprite = render->textures().LoadSprite(engine::assets::Path("art/hair/dot_false.png"));
    look.trueSprite = render->textures().LoadSprite(engine::assets::Path("art/hair/dot_true.png"));
  }
  // One hook is shared by all the templates. The pointer is never null, but the function in it may
  // be empty, which BuildGroup checks.
  auto hook = std::make_shared<const HairDotHook>(std::move(decorate));
  int registered = 0;
  for (const std::string& name : HairLayoutNames()) {
    std::string error;
    auto layout = LoadHairLayout(layoutsDir + "/" + name + ".json", error);
    if (!layout) {
      engine::log::Error("hair layout " + name + " left out: " + error);
      continue;
    }
    // The template outlives this loop, so it holds the layout by shared pointer; copies of the
    // callback then share one set of dots.
    auto shared = std::make_shared<const HairLayout>(std::move(*layout));
    engine.RegisterTemplate(HairLayoutPath(name), [shared, look, hook](engine::SceneObject& root) {
      root.SetAnchoredSize({0, 0});
      const float scale = shared->frame.scale;
      // Built in child order: kFalseHairGroup, then kTrueHairGroup.
      BuildGroup(root, "FalseHair", shared->falseDots, Hair::False, look.falseSprite, scale, *hook);
      BuildGroup(root, "TrueHair", shared->trueDots, Hair::True, look.trueSprite, scale, *hook);
    });
    ++registered;
  }
  // Anything below 24 means that some layouts were left out, each with its own log line.
  return registered;
}

}  // namespace game
