/*
 * Plays sounds by setting clip and pitch on one of three shared sources and starting it. Cuts
 * arrive through the round's event, other sounds through direct calls. Since a source is reused,
 * each play method sets the pitch it needs instead of relying on what the last sound left. Volume
 * is set apart from playing, in OnCreate and SetListen.
 */
#include "game/ui/AudioManager.h"

#include "engine/core/Engine.h"
#include "game/round/Events.h"

namespace game {

void AudioManager::OnCreate() {
  Instance.Claim(this);
  round::cut.Subscribe(*this, [this] { PlayCuttingHairMusic(); });
  // Seeded from a copy of the game's generator: it follows --seed without taking a draw.
  engine::Random probe = engine().random();
  random_.Seed(probe.Next() ^ 0x617564696f6d6772ull);
  audioSourceThree->volume = 1.5f;
}

// The subscription's callback captures `this`, so it must be removed before the component goes
// away.
void AudioManager::OnDestroyed() {
  round::cut.Unsubscribe(*this);
  Instance.Release(this);
}

void AudioManager::PlayCuttingHairMusic() {
  audioSourceThree->SetClip(cuttingOne);
  audioSourceTwo->SetClip(cuttingTwo);
  audioSourceThree->pitch = 1.5f;
  audioSourceTwo->pitch = 1.5f;
  // The range yields 0 to 9; the six values 0 to 5 choose source two.
  if (random_.Range(0, 10) < 6)
    audioSourceTwo->Play();
  else
    audioSourceThree->Play();
}

void AudioManager::PlayOnTwo(const std::shared_ptr<engine::AudioClip>& clip) {
  audioSourceTwo->pitch = 1;
  audioSourceTwo->SetClip(clip);
  audioSourceTwo->Play();
}

void AudioManager::PlayOnThree(const std::shared_ptr<engine::AudioClip>& clip) {
  // A scene without the cue's clip stays silent rather than replaying the last cut.
  if (!clip) return;
  audioSourceThree->pitch = 1;
  audioSourceThree->SetClip(clip);
  audioSourceThree->Play();
}

void AudioManager::PlayVipComingMusic() { PlayOnTwo(vip); }

void AudioManager::PlayTapMusic() { PlayOnThree(tap); }

void AudioManager::PlayCoinMusic() { PlayOnThree(coin); }

void AudioManager::PlayLoseMusic() { PlayOnThree(lose); }

void AudioManager::PlayUnlockMusic() { PlayOnThree(unlock); }

void AudioManager::PlayGetLoveMusic() { PlayOnTwo(getLove); }

void AudioManager::PlayGoodResultMusic() { PlayOnTwo(goodResult); }

void AudioManager::PlayTakePhotoMusic() {
  audioSourceOne->pitch = 1;
  audioSourceOne->SetClip(takePhoto);
  if (!audioSourceOne->IsPlaying()) audioSourceOne->Play();
}

// Play methods leave volumes alone, so sounds started while muted stay silent. The 1.5 repeats the
// value from OnCreate; change both together, or switching sound off and on would alter the
// loudness.
void AudioManager::SetListen(bool value) {
  audioSourceOne->volume = value ? 1.0f : 0.0f;
  audioSourceTwo->volume = value ? 1.0f : 0.0f;
  audioSourceThree->volume = value ? 1.5f : 0.0f;
}

}  // namespace game
