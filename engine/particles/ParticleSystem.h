#pragma once
// A burst emitter: Play() throws `burstCount` particles out of the element's
// pivot in random directions; they fall with `gravity`, fade out and die
// after `lifetime` seconds. Particles live in the element's own layout space,
// so they move, turn and scale with it, and draw in tree order like any other
// element (as small copies of `sprite`, or squares without one), except
// inside a CachedLayer, where they draw above the whole layer. The element's
// `color` tints and fades the whole effect on top of `startColor`.
//
// Directions, speeds and sizes come from the engine's ParticleRandom, never
// from the game's generator. Particles advance in the frame tick, so an
// inactive or disabled emitter freezes, and they end with their object. An
// emitter with no particles takes itself out of the tick until its next burst.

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

  ParticleSystem() { pointerTarget = false; }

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
  void Stop() { seeds_.clear(); }
  /// True while some particle lives.
  bool IsPlaying() const { return !seeds_.empty(); }
  /// The living particles, where they are now.
  std::vector<Particle> particles() const;

  void Tick() override;
  void Draw(DrawContext& context) const override;
  bool DrawsAboveLayer() const override { return true; }

 private:
  // What sets one particle of the burst apart; the rest is the burst's.
  struct Seed {
    Vec2 startVelocity;
    float size = 0;
  };
  Particle At(const Seed& seed) const;

  // The particles of a burst are born together, so they share their age and
  // everything gravity did to them: after steps dt_1..dt_n under gravity
  // g_1..g_n, a particle thrown at v0 moves at v0 + sum(g_i dt_i) and stands
  // at v0 * age + sum over i of (that sum up to i) * dt_i, the same path as a
  // step-by-step integration, kept in three numbers instead of per particle.
  std::vector<Seed> seeds_;
  float age_ = 0;
  Vec2 fallVelocity_;  // sum of g_i dt_i
  Vec2 fallOffset_;    // sum of fallVelocity_ after step i, times dt_i
};

}  // namespace engine
