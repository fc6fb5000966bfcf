#include "game/scenes/Scenes.h"

#include "engine/demo/DemoScene.h"

namespace game {

void RegisterScenes(engine::Engine& engine) {
  engine.RegisterScene(0, [](engine::Engine& e) { engine::demo::BuildDemoScene(e); });
  engine.RegisterScene(1, [](engine::Engine& e) { engine::demo::BuildDemoScene(e); });
}

}  // namespace game
