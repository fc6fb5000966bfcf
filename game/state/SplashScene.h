#pragma once
// The start-up scene's logic: shows the start-up screen for 1.5 s of game
// time, asks the host for a splash advertisement when a save file exists
// (so never on the very first start), then loads the game scene (index 1).

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

class SplashScene : public engine::Component {
public:
  /// The game scene's index in the scene list.
  static constexpr int kGameScene = 1;
  /// Seconds the start-up screen stays.
  static constexpr float kShowSeconds = 1.5f;

  // Seam until the advertisement facade exists: the splash request goes
  // through this hook (unset: nothing happens, as off Android). Replace its
  // use in SplashScene.cpp with AdControl::Instance().ShowSplash() then.
  static inline std::function<void()> showSplash;

  void Start() override;

private:
  engine::Routine StartUp();
};

}  // namespace game
