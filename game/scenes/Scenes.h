#pragma once
// The game's scene list: index 0 is the start-up scene the app opens with,
// index 1 the game scene.

#include "engine/core/Engine.h"

namespace game {

/// Registers every scene of the game with the engine.
void RegisterScenes(engine::Engine& engine);

}  // namespace game
