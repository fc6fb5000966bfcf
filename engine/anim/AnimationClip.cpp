/*
 * Turns JSON text into animation clips and computes a curve's value at a given time. LoadClip
 * builds an asset path for LoadClipFile, which reads the bytes and gives them to ParseClip; there
 * Parser descends from clip to curve to key to value. A fault at any level rejects the whole clip
 * with one log line. Parsing also establishes the rising key times that the binary search in
 * Evaluate depends on.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/io/Assets.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"

namespace engine {

namespace {

// Serves lookups in both directions. A new property needs a row here and a larger array size;
// otherwise its name is refused in clips and prints as "?".
constexpr std::array<std::pair<AnimatedProperty, std::string_view>, 7> kPropertyNames{{
    {AnimatedProperty::AnchoredX, "anchoredPosition.x"},
    {AnimatedProperty::AnchoredY, "anchoredPosition.y"},
    {AnimatedProperty::ScaleX, "localScale.x"},
    {AnimatedProperty::ScaleY, "localScale.y"},
    {AnimatedProperty::Rotation, "localRotation"},
    {AnimatedProperty::Alpha, "alpha"},
    {AnimatedProperty::Active, "active"},
}};

using Json = nlohmann::json;

// Parsing stops at the first fault; `error` then says what and where.
struct Parser {
  std::string error;

  // Returns false so that a check can report and leave in one statement. The first message is
  // kept.
  bool Fail(std::string what) {
    if (error.empty()) error = std::move(what);
    return false;
  }

  // Active accepts true and false as well as the numbers 1 and 0, all stored as 1 or 0. For other
  // properties a boolean is refused as not a number.
  bool Value(const Json& j, AnimatedProperty property, float& out, const std::string& where) {
    if (property == AnimatedProperty::Active && j.is_boolean()) {
      out = j.get<bool>() ? 1.0f : 0.0f;
      return true;
    }
    if (!j.is_number()) return Fail(where + ": the value is not a number");
    out = j.get<float>();
    if (!std::isfinite(out)) return Fail(where + ": the value is not finite");
    if (property == AnimatedProperty::Active && out != 0 && out != 1)
      return Fail(where + ": an active value is true/false or 1/0");
    return true;
  }

  bool Key(const Json& j, AnimatedProperty property, Keyframe& key, const std::string& where) {
    const Json* t = nullptr;
    const Json* v = nullptr;
    // The pointers refer into j, so neither form is copied. The array form has no place for "ease"
    // and leaves the key's default.
    if (j.is_array() && j.size() == 2) {
      t = &j[0];
      v = &j[1];
    } else if (j.is_object() && j.contains("t") && j.contains("v")) {
      t = &j["t"];
      v = &j["v"];
      if (j.contains("ease")) {
        if (!j["ease"].is_boolean()) return Fail(where + ": \"ease\" is not true or false");
        // The flag shapes the stretch from this key to the next one; on the last key it has no
        // effect.
        key.ease = j["ease"].get<bool>();
      }
    } else {
      return Fail(where + ": a key is [time, value] or {\"t\": time, \"v\": value}");
    }
    if (!t->is_number()) return Fail(where + ": the time is not a number");
    key.time = t->get<float>();
    return Value(*v, property, key.value, where);
  }

  bool Curve(const Json& j, float length, AnimationCurve& curve, const std::string& where) {
    if (!j.is_object()) return Fail(where + " is not an object");
    if (j.contains("path")) {
      if (!j["path"].is_string()) return Fail(where + ": \"path\" is not a string");
      curve.path = j["path"].get<std::string>();
    }
    if (!j.contains("property") || !j["property"].is_string()) return Fail(where + ": \"property\" is missing");
    auto property = ParseAnimatedProperty(j["property"].get<std::string>());
    if (!property) return Fail(where + ": unknown property \"" + j["property"].get<std::string>() + "\"");
    curve.property = *property;
    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
      return Fail(where + ": \"keys\" is missing or empty");
    for (std::size_t i = 0; i < j["keys"].size(); ++i) {
      const std::string keyWhere = where + " key " + std::to_string(i);
      Keyframe key;
      if (!Key(j["keys"][i], curve.property, key, keyWhere)) return false;
      // Both ends are allowed, so a key may sit exactly at 0 or at the length.
      if (key.time < 0 || key.time > length) return Fail(keyWhere + ": the time is outside 0 to the length");
      // Times must rise strictly: keys at 0, 0.5 and 0.5 fail at the third, reported as key 2.
      if (!curve.keys.empty() && key.time <= curve.keys.back().time)
        return Fail(keyWhere + ": the time does not increase");
      curve.keys.push_back(key);
    }
    return true;
  }

  bool Clip(const Json& j, AnimationClip& clip) {
    if (!j.is_object()) return Fail("the clip is not a JSON object");
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
      return Fail("\"name\" is missing or empty");
    clip.name = j["name"].get<std::string>();
    if (!j.contains("length") || !j["length"].is_number()) return Fail("\"length\" is missing or not a number");
    clip.length = j["length"].get<float>();
    // A length of 0 would make the fmod that wraps a looped clip's time yield NaN.
    if (!(clip.length > 0) || !std::isfinite(clip.length)) return Fail("\"length\" must be above 0");
    if (j.contains("loop")) {
      if (!j["loop"].is_boolean()) return Fail("\"loop\" is not true or false");
      clip.loop = j["loop"].get<bool>();
    }
    // Unlike "keys", this list may be empty: such a clip runs for its length and moves nothing.
    if (!j.contains("curves") || !j["curves"].is_array()) return Fail("\"curves\" is missing or not a list");
    for (std::size_t i = 0; i < j["curves"].size(); ++i) {
      AnimationCurve curve;
      if (!Curve(j["curves"][i], clip.length, curve, "curve " + std::to_string(i))) return false;
      clip.curves.push_back(std::move(curve));
    }
    return true;
  }
};

}  // namespace

// Finds the two keys around the time and blends between them. With keys (0, 10) and (1, 20), time
// 0.25 gives 12.5; if the first key eases, f becomes 0.0625 * 2.5 = 0.15625 and the result
// 11.5625.
float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  // The first key after `time`; everything before it is at or before `time`.
  auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  // Before the first key its value holds, and after the last key that one's does; nothing is
  // extrapolated.
  if (next == keys.begin()) return keys.front().value;
  const Keyframe& a = *(next - 1);
  // Active switches in steps, keeping a key's value until the time reaches the next key.
  if (next == keys.end() || property == AnimatedProperty::Active) return a.value;
  const Keyframe& b = *next;
  // The divisor is above 0, because the search leaves a.time <= time < b.time.
  float f = (time - a.time) / (b.time - a.time);
  if (a.ease) f = f * f * (3 - 2 * f);
  return a.value + (b.value - a.value) * f;
}

std::optional<AnimatedProperty> ParseAnimatedProperty(std::string_view name) {
  for (auto& [property, text] : kPropertyNames)
    if (text == name) return property;
  return std::nullopt;
}

std::string_view AnimatedPropertyName(AnimatedProperty property) {
  for (auto& [p, text] : kPropertyNames)
    if (p == property) return text;
  return "?";
}

std::optional<AnimationClip> ParseClip(std::string_view json, std::string_view source) {
  // With exceptions off, malformed text comes back as a discarded value, which is tested next.
  Json j = Json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) {
    log::Error("clip " + std::string(source) + " is not valid JSON");
    return std::nullopt;
  }
  Parser parser;
  AnimationClip clip;
  if (!parser.Clip(j, clip)) {
    log::Error("clip " + std::string(source) + ": " + parser.error);
    return std::nullopt;
  }
  return clip;
}

std::shared_ptr<const AnimationClip> LoadClipFile(const std::string& path) {
  std::error_code ec;
  auto bytes = files::ReadAll(path, ec);
  if (!bytes) {
    log::Error("cannot read clip " + path + ": " + ec.message());
    return nullptr;
  }
  // The view borrows the file's bytes without copying them; they stay alive until parsing is over.
  auto clip = ParseClip(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path);
  if (!clip) return nullptr;
  // The clip is const and shared, so several components can play it at once, each keeping time and
  // speed in its own AnimationState.
  return std::make_shared<const AnimationClip>(std::move(*clip));
}

std::shared_ptr<const AnimationClip> LoadClip(std::string_view name) {
  const std::string path = assets::Path("clips/" + std::string(name) + ".json");
  auto clip = LoadClipFile(path);
  // A differing name is only a warning, and the name inside the file wins: Play and State must be
  // given that one, not the file's.
  if (clip && clip->name != name)
    log::Warn("clip " + path + " calls itself \"" + clip->name + "\"; it plays under that name");
  return clip;
}

}  // namespace engine
