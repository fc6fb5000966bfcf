#pragma once
// The collectible coin on the play area. It pulses (scale 1 down to 0.5 over
// a second, back up over the next, and so on) until the player holds the
// pointer down over it: then it adds one coin, shows the new count, lets the
// gold panel peek in, turns into the collected picture, flies to the gold
// panel's resting place for 0.5 s and is destroyed; the new count is saved
// at once, before the flight ends.
//
// Before its first tick it announces itself through the round's coinShown
// event; the level manager keeps it as `coninAnimation` (a newer coin
// replaces an older one there) and destroys it at each customer's result.
//
// Scene contract: the coin's object has an Image; it is anchored at the
// bottom-left corner of a parent that covers the same rectangle as the gold
// panel's parent, so that the HUD's `vector2` is a place in its own space.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"

namespace game {

class CoinAnimation : public engine::Component {
 public:
  /// The picture the coin shows once collected.
  std::shared_ptr<engine::Sprite> coinSprite;

  /// Seconds of the flight to the gold panel.
  static constexpr float kFlightSeconds = 0.5f;

  /// Announces itself to the round and takes its image.
  void BeforeFirstTick() override;
  /// Pulses and collects the coin while the pointer is held over it.
  void Tick() override;

  /// Collects the coin: one coin more, shown, saved; the flight to the gold panel.
  void OnPointerEnter();

  /// True once collected (it no longer pulses and is flying away).
  bool collected() const { return ifCoin; }

 private:
  engine::Ref<engine::Image> image;
  float t = 0;
  float maximum = 1;
  float minimum = 0.5f;
  bool ifCoin = false;
};

}  // namespace game
