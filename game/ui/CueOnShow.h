#pragma once
// Plays one cue of the sound player each time its object is shown (becomes
// active and enabled): the win panel's granted plate appears exactly when a
// clipper is granted there, however the grant came.

#include "engine/core/Component.h"
#include "game/ui/AudioManager.h"

namespace game {

class CueOnShow : public engine::Copyable<CueOnShow> {
 public:
  /// The sound player's operation to run; the unlock cue unless set.
  void (AudioManager::*cue)() = &AudioManager::PlayUnlockMusic;

  void OnEnable() override {
    if (AudioManager* audio = AudioManager::Instance.Get()) (audio->*cue)();
  }
};

}  // namespace game
