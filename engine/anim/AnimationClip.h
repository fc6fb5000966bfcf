#pragma once
// Keyframe clips: named curves over a few properties of an object and its
// descendants, read from JSON files.
//
// A clip file (assets/clips/<name>.json):
//
//   {
//     "name": "pop",                 clip name, how an Animation plays it
//     "length": 0.45,                seconds, > 0
//     "loop": false,                 optional; a looping clip wraps and never finishes
//     "curves": [
//       { "path": "Lit",             child path from the animated object by names
//                                    ("" or absent: the object itself; "A/B" walks down)
//         "property": "alpha",       one of the properties below
//         "keys": [[0, 0], [0.2, 1]] keys in strictly increasing time within [0, length]
//       }
//     ]
//   }
//
// Properties: "anchoredPosition.x", "anchoredPosition.y", "localScale.x",
// "localScale.y", "localRotation" (degrees about the screen normal), "alpha"
// (the colour alpha of the object's drawn element) and "active" (the
// object's own flag; values true/false or 1/0).
//
// A key is [time, value] or {"t": time, "v": value, "ease": true}. Values
// between keys are linear; "ease" on a key makes the segment that leaves it
// slow out of this key and into the next (smoothstep). Before the first key a
// curve holds the first value, after the last key the last. "active" is
// stepped: it takes the value of the last key at or before the time.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatedProperty { AnchoredX, AnchoredY, ScaleX, ScaleY, Rotation, Alpha, Active };

struct Keyframe {
  float time = 0;
  float value = 0;
  bool ease = false;  // smoothstep toward the next key
};

struct AnimationCurve {
  std::string path;
  AnimatedProperty property = AnimatedProperty::AnchoredX;
  std::vector<Keyframe> keys;  // at least one, strictly increasing in time

  /// The curve's value at `time` seconds.
  float Evaluate(float time) const;
};

struct AnimationClip {
  std::string name;
  float length = 0;
  bool loop = false;
  std::vector<AnimationCurve> curves;
};

/// The property for a name of the clip format ("localScale.x"), or nullopt.
std::optional<AnimatedProperty> ParseAnimatedProperty(std::string_view name);
/// The clip format's name of a property.
std::string_view AnimatedPropertyName(AnimatedProperty property);

/// Parses a clip from JSON text; nullopt with an error line naming `source`
/// and what is wrong when the text is not a well-formed clip.
std::optional<AnimationClip> ParseClip(std::string_view json, std::string_view source);
/// Reads and parses a clip file; nullptr with an error line when the file
/// cannot be read or is malformed.
std::shared_ptr<const AnimationClip> LoadClipFile(const std::string& path);
/// The clip "clips/<name>.json" under the asset root (see engine/io/Assets.h).
std::shared_ptr<const AnimationClip> LoadClip(std::string_view name);

}  // namespace engine
