#pragma once
// The game's scene list (indices in game/state/SceneIndex.h): the start-up
// scene the app opens with, the game scene and the two developer test screens.

#include "engine/core/Engine.h"

namespace game {

/// Registers every scene of the game with the engine.
void RegisterScenes(engine::Engine& engine);

}  // namespace game
