#include "game/scenes/Scenes.h"

#include "game/scenes/GameSceneBuilder.h"
#include "game/scenes/StartupBuilder.h"
#include "game/state/SceneIndex.h"

namespace game {

void RegisterScenes(engine::Engine& engine) {
  engine.RegisterScene(kStartupScene, [](engine::Engine& e) { BuildStartupScene(e); });
  engine.RegisterScene(kGameScene, [](engine::Engine& e) { BuildGameScene(e); });
}

}  // namespace game
