#pragma once
// The game scene's sound-effect player: three sources and ten clips, all set
// by the scene builder, and one operation per game event. Callers reach it
// through `Instance`; the cuts, raised below it in play, through the round's
// cut event.
//
// Source one plays only the photo sound; source two the VIP, love and
// full-score sounds and six cuts in ten; source three the other cuts, at
// volume 1.5, and the four cues of the screens around the haircut (a button
// press, a coin, a loss, an unlock), whose clips are made 3.5 dB quieter for
// it. A cut leaves pitch 1.5 on sources two and three; the other sounds of a
// source put it back to 1 before they play. The sound switch only changes
// volumes: muted sources keep playing silently.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/io/Random.h"
#include "game/state/Instance.h"

namespace game {

class AudioManager : public engine::Component {
 public:
  static inline SingleInstance<AudioManager> Instance;

  std::shared_ptr<engine::AudioClip> cuttingOne;
  std::shared_ptr<engine::AudioClip> cuttingTwo;
  std::shared_ptr<engine::AudioClip> vip;
  std::shared_ptr<engine::AudioClip> getLove;
  std::shared_ptr<engine::AudioClip> takePhoto;
  std::shared_ptr<engine::AudioClip> goodResult;
  std::shared_ptr<engine::AudioClip> tap;
  std::shared_ptr<engine::AudioClip> coin;
  std::shared_ptr<engine::AudioClip> lose;
  std::shared_ptr<engine::AudioClip> unlock;
  engine::Ref<engine::AudioSource> audioSourceOne;
  engine::Ref<engine::AudioSource> audioSourceTwo;
  engine::Ref<engine::AudioSource> audioSourceThree;

  /// Claims Instance, raises source three to volume 1.5 and plays a cut sound at each cut.
  void OnCreate() override;
  void OnDestroyed() override;

  /// A hair dot was cut: cuttingTwo on source two (6 in 10) or cuttingOne on
  /// source three, both at pitch 1.5.
  void PlayCuttingHairMusic();
  /// The VIP customer is set up.
  void PlayVipComingMusic();
  /// The photo is shown; ignored while the photo sound still plays.
  void PlayTakePhotoMusic();
  /// A flying love star arrived.
  void PlayGetLoveMusic();
  /// A win earned the customer's full score.
  void PlayGoodResultMusic();
  /// A button was pressed.
  void PlayTapMusic();
  /// A coin was collected.
  void PlayCoinMusic();
  /// A customer was lost.
  void PlayLoseMusic();
  /// A clipper was unlocked (in the shop or on the win panel).
  void PlayUnlockMusic();
  /// Sound on (volumes 1, 1 and 1.5) or off (all 0).
  void SetListen(bool value);

 private:
  void PlayOnTwo(const std::shared_ptr<engine::AudioClip>& clip);
  void PlayOnThree(const std::shared_ptr<engine::AudioClip>& clip);

  // Which cut sound plays is decoration: it draws from its own source, so the
  // number of cuts never shifts the game's draws.
  engine::Random random_;
};

}  // namespace game
