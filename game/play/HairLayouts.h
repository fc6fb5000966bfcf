#pragma once
// Stored hair layouts and the templates the game makes from them.
//
// A layout file (assets/hair/layouts/<Name>.json, format in the README there)
// holds the dots generated from one picture, in the local space of the object
// the game puts the layout under: the head group for hair and tutorial
// layouts, Face for moustache layouts. The templates are registered by
// resource path:
//   "Hair/Hair1".."Hair/Hair14", "Moustache/Moustache1".."Moustache/Moustache5",
//   "Hair/Tutorial0".."Hair/Tutorial4" (the hair of the tutorial customers).
// An instance has child kFalseHairGroup, the false-hair group, and child
// kTrueHairGroup, the true-hair group; each dot is an object with an Image (the dot sprite, untinted) and a
// trigger CircleCollider2D, sized so that it looks the same on screen whatever
// scale the game gives the layout.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Math.h"
#include "game/play/Hair.h"

namespace game {

/// The children of a layout instance: the false-hair group (the hair to
/// keep) and the true-hair group (the hair to cut).
inline constexpr std::size_t kFalseHairGroup = 0;
inline constexpr std::size_t kTrueHairGroup = 1;

/// Every picture with a stored layout: Hair1..14, Moustache1..5, Tutorial0..4.
const std::vector<std::string>& HairLayoutNames();

/// The template resource path of a layout ("Hair3" -> "Hair/Hair3",
/// "Moustache2" -> "Moustache/Moustache2", "Tutorial0" -> "Hair/Tutorial0").
std::string HairLayoutPath(std::string_view name);

/// Where a layout's local space lies on the 1080 x 1920 reference screen.
struct HairLayoutFrame {
  engine::Vec2 origin;  // the screen point of the local origin
  float scale = 1;      // screen pixels per local unit

  /// A screen point in the layout's local space.
  engine::Vec2 ToLocal(engine::Vec2 screen) const { return (screen - origin) / scale; }
  engine::Vec2 ToScreen(engine::Vec2 local) const { return origin + local * scale; }
};

/// The game's placement of a moustache layout in Face.
inline constexpr engine::Vec2 kMoustacheAnchor{0, 700};
inline constexpr float kMoustacheScale = 4;

/// The frame of the named layout, from the customer section of the art layout
/// file (assets/art/layout.json): hair layouts have their origin at the head
/// group's centre, moustache layouts at kMoustacheAnchor in Face, scaled by
/// kMoustacheScale. nullopt with `error` set when the file lacks what it needs.
std::optional<HairLayoutFrame> LoadHairLayoutFrame(std::string_view name, const std::string& artLayoutPath,
                                                   std::string& error);

struct HairLayout {
  std::string picture;
  std::uint64_t seed = 0;  // of the generator run that made it
  HairLayoutFrame frame;
  std::vector<engine::Vec2> falseDots;  // local positions, in generation order
  std::vector<engine::Vec2> trueDots;
};

/// The file text of a layout: JSON with one dot a line.
std::string FormatHairLayout(const HairLayout& layout);
/// A layout from file text; nullopt with `error` set when it is malformed.
std::optional<HairLayout> ParseHairLayout(std::string_view text, std::string& error);
/// A layout from a file; nullopt with `error` set when it cannot be read or parsed.
std::optional<HairLayout> LoadHairLayout(const std::string& path, std::string& error);

/// Screen size of a dot on the reference screen, and the radius of its
/// trigger circle (the drawn disc with its outline).
inline constexpr float kHairDotSize = 40;
inline constexpr float kHairDotRadius = 17.5f;

/// Called for every dot a template instance creates, while the instance is
/// being built (no hook has run yet), so it can add the dot's game component.
using HairDotHook = std::function<void(engine::SceneObject& dot, Hair hairSelf)>;

/// Registers a template for every layout in `layoutsDir` (default: the built
/// assets' hair/layouts). A layout that does not load is left out with a log
/// line (instantiating it then fails). Returns how many were registered.
int RegisterHairLayoutTemplates(engine::Engine& engine, HairDotHook decorate = {}, std::string layoutsDir = {});

}  // namespace game
