#include "game/state/SplashScene.h"

#include "engine/core/Engine.h"
#include "engine/io/Files.h"
#include "game/platform/AdControl.h"
#include "game/state/SaveFile.h"
#include "game/state/SceneIndex.h"

namespace game {

void SplashScene::BeforeFirstTick() { StartRoutine(StartUp()); }

engine::Routine SplashScene::StartUp() {
  co_await engine::WaitSeconds(kShowSeconds);
  // The save file appears at the first start of the game scene, so the very
  // first start of the app asks for no advertisement.
  if (engine::files::Exists(SaveFilePath())) AdControl::Instance().ShowSplash();
  engine().LoadScene(kGameScene);
}

}  // namespace game
