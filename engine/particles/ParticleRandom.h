#pragma once
// The random source particles draw from, one per engine, apart from the
// game's generator so that effects never shift the game's draws.
//
// Its seed is taken from a copy of the game's generator when it is created,
// so it follows the engine's seed without consuming a draw; the standard
// systems create it at start-up, before the game draws anything. Header-only
// so that the runtime can install it without linking the particles module.

#include "engine/core/Engine.h"
#include "engine/io/Random.h"

namespace engine {

class ParticleRandom : public System {
 public:
  explicit ParticleRandom(const Random& gameRandom) {
    Random probe = gameRandom;  // a copy: the game's own sequence stays where it is
    random_.Seed(probe.Next() ^ 0x7061727469636c65ull);
  }

  void Run(Phase, Engine&) override {}
  Random& random() { return random_; }

  /// The engine's particle random source, created on first use.
  static Random& Of(Engine& engine) {
    if (auto* existing = engine.Get<ParticleRandom>()) return existing->random();
    return engine.EmplaceSystem<ParticleRandom>(engine.random()).random();
  }

 private:
  Random random_;
};

}  // namespace engine
