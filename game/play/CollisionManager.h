#pragma once
// A hair dot: true hair, to be cut, or false hair, to be kept.
//
// Its object carries an Image, a trigger CircleCollider2D and, optionally, a
// ParticleSystem (the burst of hair bits, in the dot's colour). Assembly
// colours the dot and then calls OnInit, which links it to its customer and
// subscribes true hair to the customer's OnDestroyByOther. The dot's BeforeFirstTick
// records its colour; with the engine's pre-order hooks the customer's BeforeFirstTick
// runs first, so the colour recorded is the one assembly gave it, also for
// the dots a tutorial template carries from the start.
//
// A contact with a collider tagged "Mouse" cuts the dot: burst, vibration
// (throttled), cut sound, then DestroySelf: image and collider off at once,
// the meter moved (unless the haircut is over), a marker flown to the
// meter, the object destroyed 0.5 s later. While the finger is up and the
// haircut goes on, true hair shows the customer's blink colour.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/render/Image.h"
#include "game/play/Hair.h"

namespace game {

class HumanManager;

class CollisionManager : public engine::Copyable<CollisionManager> {
 public:
  engine::Ref<HumanManager> humanManager;
  Hair hairSelf = Hair::True;
  /// The dot's own colour, recorded before its first tick.
  engine::Color oldColor;
  engine::Ref<engine::Image> image;

  CollisionManager() = default;
  explicit CollisionManager(Hair hair) : hairSelf(hair) {}

  /// Links the dot to the nearest customer above it; true hair subscribes to its OnDestroyByOther.
  void OnInit();
  /// True once the dot has been cut.
  bool cut() const { return cut_; }

  void BeforeFirstTick() override;
  void Tick() override;
  void OnContact(engine::Component& other) override;
  void OnDeactivate() override { Unsubscribe(); }
  void OnDestroyed() override { Unsubscribe(); }
  void RemapReferences(const engine::CopyMap& map) override;

 private:
  void DestroySelf();
  void Unsubscribe();

  bool cut_ = false;
  // Subscriptions to the customer's OnDestroyByOther not yet undone (a copy
  // starts with its original's count: it only costs a lookup that finds none).
  int subscriptions_ = 0;
};

}  // namespace game
