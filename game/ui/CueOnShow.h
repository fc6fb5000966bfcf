#pragma once
// Plays the sound player's unlock cue each time its object is shown (becomes
// active and enabled): the win panel's granted plate appears exactly when a
// clipper is granted there, however the grant came.

#include "engine/core/Component.h"
#include "game/ui/AudioManager.h"

namespace game {

class CueOnShow : public engine::Copyable<CueOnShow> {
 public:
  void OnActivate() override {
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlayUnlockMusic();
  }
};

}  // namespace game
