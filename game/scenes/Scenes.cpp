/*
 * Binds each scene index to a lambda that calls the matching builder; registering builds nothing
 * here, since a builder runs only when its lambda is called, with the engine handed to it then.
 */
#include "game/scenes/Scenes.h"

#include "game/scenes/GameSceneBuilder.h"
#include "game/scenes/StartupBuilder.h"
#include "game/state/SceneIndex.h"
#include "game/testscreens/FileTestBuilder.h"
#include "game/testscreens/LineTestBuilder.h"

namespace game {

void RegisterScenes(engine::Engine& engine) {
  engine.RegisterScene(kStartupScene, [](engine::Engine& e) { BuildStartupScene(e); });
  engine.RegisterScene(kGameScene, [](engine::Engine& e) { BuildGameScene(e); });
  engine.RegisterScene(kFileTestScene, [](engine::Engine& e) { BuildFileTestScene(e); });
  engine.RegisterScene(kLineTestScene, [](engine::Engine& e) { BuildLineTestScene(e); });
}

}  // namespace game
