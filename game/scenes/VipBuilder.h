#pragma once
// The VIP customer's banner, placed from the "vip" screen of the layout: a
// group at the layout's root point with its children in layout order (rays,
// crown, badge, sparkles, and the two streaks at their resting positions
// relative to the root).

#include <vector>

#include "engine/core/SceneObject.h"
#include "game/scenes/Composer.h"

namespace game {

/// How many of the banner's first children start inactive (rays, crown, badge, sparkles).
inline constexpr std::size_t kVipHiddenChildren = 4;

/// What BuildVip made.
struct VipParts {
  engine::SceneObject* root = nullptr;
  std::vector<engine::SceneObject*> children;  // in layout order; null where the layout lacks one
};

/// Builds the banner under `canvas`; with `shown` false its first
/// kVipHiddenChildren children start inactive, as the game starts them.
VipParts BuildVip(Composer& composer, engine::SceneObject& canvas, bool shown = false);

}  // namespace game
