#pragma once
// A burst emitter: Play() throws `burstCount` particles out of the element's
// pivot in random directions; they fall with `gravity`, fade out and die
// after `lifetime` seconds. Particles live in the element's own layout space,
// so they move, turn and scale with it, and draw in tree order like any other
// element (as small copies of `sprite`, or squares without one). The element's
// `color` tints and fades the whole effect on top of `startColor`.
//
// Directions, speeds and sizes come from the engine's ParticleRandom, never
// from the game's generator. Particles advance in the frame tick, so an
// inactive or disabled emitter freezes, and they end with their object.

#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Graphic.h"
#include "engine/render/Sprite.h"

namespace engine {

class ParticleSystem : public Copyable<ParticleSystem, Graphic> {
 public:
  struct Particle {
    Vec2 position;  // layout units from the element's pivot
    Vec2 velocity;  // layout units per second
    float size = 0;
    float age = 0;
  };

  ParticleSystem() { raycastTarget = false; }

  /// Tint of every particle as it is born.
  Color startColor = Color::White();
  /// Particles per burst.
  int burstCount = 12;
  /// Seconds each particle lives.
  float lifetime = 0.5f;
  /// Start speed range in layout units per second, both ends included.
  float minStartSpeed = 150, maxStartSpeed = 450;
  /// Start size range (edge length) in layout units, both ends included.
  float minStartSize = 10, maxStartSize = 24;
  /// Acceleration in layout units per second squared, in the element's space.
  Vec2 gravity{0, -1200};
  /// What each particle shows; null draws squares.
  std::shared_ptr<Sprite> sprite;

  /// Clears any living particles and emits a new burst.
  void Play();
  /// Removes every particle at once.
  void Stop() { particles_.clear(); }
  /// True while some particle lives.
  bool IsPlaying() const { return !particles_.empty(); }
  const std::vector<Particle>& particles() const { return particles_; }

  void Update() override;
  void Draw(DrawContext& context) const override;

 private:
  std::vector<Particle> particles_;
};

}  // namespace engine
