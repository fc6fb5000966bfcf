#pragma once
// One reset for every static of the game: the player progress, every
// component's `Instance` and the other statics components register (panel
// flags, setting switches, throttles). Game test fixtures call it in set-up.

#include <functional>

namespace game {

/// Adds a function that puts some statics back to their defaults. Call it
/// from a static object's constructor (see StaticReset) or once at start-up.
void RegisterStaticReset(std::function<void()> reset);

/// A static object whose construction registers a reset:
///   static game::StaticReset resetFlags{[] { ShopPanelManager::isShopShow = false; }};
struct StaticReset {
  explicit StaticReset(std::function<void()> reset) { RegisterStaticReset(std::move(reset)); }
};

/// Puts the player progress, the host bridge's singletons (AndroidControl,
/// AdControl) and every registered static back to their defaults.
void ResetGameStatics();

}  // namespace game
