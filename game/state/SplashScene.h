#pragma once
// The start-up scene's logic: shows the start-up screen for 1.5 s of game
// time, asks the host for a splash advertisement when a save file exists
// (so never on the very first start), then loads the game scene (kGameScene).

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

class SplashScene : public engine::Component {
 public:
  /// Seconds the start-up screen stays.
  static constexpr float kShowSeconds = 1.5f;

  void BeforeFirstTick() override;

 private:
  engine::Routine StartUp();
};

}  // namespace game
