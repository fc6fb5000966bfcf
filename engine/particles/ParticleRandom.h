#pragma once
// The random source particles draw from, one per engine, apart from the
// game's generator so that effects never shift the game's draws.
//
// Its seed is taken from a copy of the game's generator when it is created,
// so it follows the engine's seed without consuming a draw; the standard
// systems install it at start-up, before the game draws anything (an engine
// of its own adds it with EmplaceSystem<ParticleRandom>(engine.random())).
// Header-only so that the runtime can install it without linking the
// particles module.

#include <cassert>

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

  /// The engine's particle random source; asserts it is installed.
  static Random& Of(Engine& engine) {
    auto* installed = engine.Get<ParticleRandom>();
    assert(installed && "no particle random source: install the standard systems or EmplaceSystem<ParticleRandom>()");
    return installed->random();
  }

 private:
  Random random_;
};

}  // namespace engine
