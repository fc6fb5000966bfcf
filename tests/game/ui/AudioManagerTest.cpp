/*
 * Plays each cue of the audio manager on three real sources and checks which source, clip and
 * pitch it ends up with. The fixture gives every cue its own clip, so a test can tell sounds apart
 * by comparing clip pointers. Cuts use sources two and three at pitch 1.5, and the other cues on
 * those sources must bring the pitch back to 1. Time passes only where a test steps the driver, so
 * most checks see the state directly after the call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/testing/TestDriver.h"
#include "game/state/GameStatics.h"
#include "game/ui/AudioManager.h"

namespace game {
namespace {

// Every sample has the same non-zero value, since only the length matters here: at 8000 samples a
// second, 0.5 s becomes 4000 samples.
std::shared_ptr<engine::AudioClip> Clip(const char* name, double seconds) {
  const int rate = 8000;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate), 1000);
  return engine::AudioClip::FromSamples(std::move(samples), 1, rate, name);
}

class AudioManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The manager's Instance is static and outlives the engine of one test, so the statics are
    // reset before building and again in TearDown.
    ResetGameStatics();
    engine::Engine::BuildScope scope(engine);
    auto& root = engine.CreateObject("AudioManager");
    audio = &root.Add<AudioManager>();
    for (auto* source : {&one, &two, &three})
      *source = &engine.CreateObject("Source", &root).Add<engine::AudioSource>();
    // The manager is added before its sources exist, and its fields are filled while the build
    // scope is still open. The first test then finds source three at volume 1.5 without stepping a
    // frame.
    audio->audioSourceOne = one;
    audio->audioSourceTwo = two;
    audio->audioSourceThree = three;
    audio->cuttingOne = Clip("cuttingOne", 0.2);
    audio->cuttingTwo = Clip("cuttingTwo", 0.2);
    audio->vip = Clip("vip", 1);
    audio->getLove = Clip("getLove", 0.5);
    audio->takePhoto = Clip("takePhoto", 0.5);
    audio->goodResult = Clip("goodResult", 1);
    audio->tap = Clip("tap", 0.05);
    audio->coin = Clip("coin", 0.4);
    audio->lose = Clip("lose", 0.6);
    audio->unlock = Clip("unlock", 0.6);
  }
  void TearDown() override { ResetGameStatics(); }

  std::vector<float> Volumes() const { return {one->volume, two->volume, three->volume}; }

  engine::TestDriver driver;
  // Bound from driver, so driver has to stay declared above it: members are initialized in
  // declaration order.
  engine::Engine& engine = driver.engine();
  AudioManager* audio = nullptr;
  engine::AudioSource* one = nullptr;
  engine::AudioSource* two = nullptr;
  engine::AudioSource* three = nullptr;
};

TEST_F(AudioManagerTest, CreationClaimsTheInstanceAndRaisesSourceThreeTo1Point5) {
  EXPECT_EQ(AudioManager::Instance.Get(), audio);
  EXPECT_EQ(Volumes(), (std::vector<float>{1, 1, 1.5f}));
}

TEST_F(AudioManagerTest, CutsPlayCuttingTwoOnSourceTwoSixTimesInTenAllAtPitch1Point5) {
  int onTwo = 0, onThree = 0;
  const int cuts = 2000;
  for (int i = 0; i < cuts; ++i) {
    // No frame passes inside the loop, so without these stops the sound of an earlier cut would
    // still be playing and both sources could count as active.
    one->Stop();
    two->Stop();
    three->Stop();
    audio->PlayCuttingHairMusic();
    ASSERT_NE(two->IsPlaying(), three->IsPlaying()) << "exactly one source plays a cut";
    (two->IsPlaying() ? onTwo : onThree)++;
    // A cut prepares both sources, not just the one it plays: the silent one must carry its clip
    // and pitch 1.5 as well, from the first cut on.
    ASSERT_EQ(two->clip(), audio->cuttingTwo);
    ASSERT_EQ(three->clip(), audio->cuttingOne);
    ASSERT_EQ(two->pitch, 1.5f);
    ASSERT_EQ(three->pitch, 1.5f);
    ASSERT_FALSE(one->IsPlaying());
  }
  // For 2000 draws at 0.6 the standard deviation of the share is sqrt(0.24 / 2000), about 0.011.
  // The tolerance of 0.04 is over three and a half of these and accepts 1120 to 1280 cuts on
  // source two.
  EXPECT_NEAR(onTwo / double(cuts), 0.6, 0.04);
  EXPECT_EQ(onTwo + onThree, cuts);
}

TEST_F(AudioManagerTest, CutSoundsDrawFromTheirOwnSourceNotTheGames) {
  // A copy of the generator, so before.Next() gives the number the engine would draw if no cut had
  // touched it. A cut drawing from the engine's generator would move the two apart.
  engine::Random before = engine.random();
  for (int i = 0; i < 50; ++i) audio->PlayCuttingHairMusic();
  EXPECT_EQ(engine.random().Next(), before.Next());
}

TEST_F(AudioManagerTest, SoundsOfSourceTwoAfterACutPlayAtPitchOne) {
  struct Case {
    const char* name;
    std::function<void(AudioManager&)> play;
    // A pointer to member lets the static-looking table name a clip that is looked up on the
    // fixture's manager when the case runs.
    std::shared_ptr<engine::AudioClip> AudioManager::*clip;
  };
  const Case cases[] = {
      {"vip", [](AudioManager& a) { a.PlayVipComingMusic(); }, &AudioManager::vip},
      {"getLove", [](AudioManager& a) { a.PlayGetLoveMusic(); }, &AudioManager::getLove},
      {"goodResult", [](AudioManager& a) { a.PlayGoodResultMusic(); }, &AudioManager::goodResult},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Any cut leaves pitch 1.5 on source two, whichever source it plays, so the pitch of 1 below
    // can only come from the cue itself.
    audio->PlayCuttingHairMusic();
    c.play(*audio);
    EXPECT_EQ(two->clip(), audio->*c.clip);
    EXPECT_EQ(two->pitch, 1);
    EXPECT_TRUE(two->IsPlaying());
    EXPECT_FALSE(one->IsPlaying());
  }
}

TEST_F(AudioManagerTest, ASecondPhotoSoundWhileTheFirstPlaysIsIgnored) {
  audio->PlayTakePhotoMusic();
  EXPECT_EQ(one->clip(), audio->takePhoto);
  driver.Step(18);  // 0.3 s of the 0.5 s clip
  audio->PlayTakePhotoMusic();
  // The first play ends at 0.5 s; one restarted at 0.3 s would last until 0.8 s.
  driver.Step(15);  // 0.55 s: a restart would still be playing
  EXPECT_FALSE(one->IsPlaying());
  audio->PlayTakePhotoMusic();  // once it has ended, a new photo plays it again
  EXPECT_TRUE(one->IsPlaying());
}

TEST_F(AudioManagerTest, CuesOfTheScreensAroundTheHaircutPlayOnSourceThreeAtPitchOneAndLeaveTheCutsAsTheyWere) {
  struct Case {
    const char* name;
    std::function<void(AudioManager&)> play;
    std::shared_ptr<engine::AudioClip> AudioManager::*clip;
  };
  const Case cases[] = {
      {"tap", [](AudioManager& a) { a.PlayTapMusic(); }, &AudioManager::tap},
      {"coin", [](AudioManager& a) { a.PlayCoinMusic(); }, &AudioManager::coin},
      {"lose", [](AudioManager& a) { a.PlayLoseMusic(); }, &AudioManager::lose},
      {"unlock", [](AudioManager& a) { a.PlayUnlockMusic(); }, &AudioManager::unlock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives source one a known clip, so a cue that wrongly went to source one would be noticed
    // below.
    audio->PlayTakePhotoMusic();
    audio->PlayCuttingHairMusic();  // leaves pitch 1.5 on source three
    c.play(*audio);
    EXPECT_EQ(three->clip(), audio->*c.clip);
    EXPECT_EQ(three->pitch, 1);
    EXPECT_TRUE(three->IsPlaying());
    EXPECT_EQ(one->clip(), audio->takePhoto) << "source one keeps the photo sound alone";
    // The next cut is the design's cut again: its own clip at pitch 1.5 on either source.
    two->Stop();
    three->Stop();
    audio->PlayCuttingHairMusic();
    EXPECT_EQ(three->clip(), audio->cuttingOne);
    EXPECT_EQ(three->pitch, 1.5f);
    EXPECT_EQ(two->clip(), audio->cuttingTwo);
    EXPECT_EQ(two->pitch, 1.5f);
    // A photo sound still playing would make the next round's PlayTakePhotoMusic a no-op.
    one->Stop();
  }
  // A scene without a cue's clip stays quiet instead of replaying the last sound.
  audio->unlock = nullptr;
  // Ends whatever the last cut left on source three, so that IsPlaying below speaks for the unlock
  // cue alone.
  three->Stop();
  audio->PlayUnlockMusic();
  EXPECT_FALSE(three->IsPlaying());
  // The last cut of the loop put cuttingOne here, and a cue with a null clip leaves it in place.
  EXPECT_EQ(three->clip(), audio->cuttingOne);
}

TEST_F(AudioManagerTest, SoundOffSilencesEverySourceAndOnRestoresOneOneAndOnePointFive) {
  audio->SetListen(false);
  EXPECT_EQ(Volumes(), (std::vector<float>{0, 0, 0}));
  // Muted sources still play: the operations do not depend on the switch.
  audio->PlayVipComingMusic();
  audio->PlayTakePhotoMusic();
  EXPECT_TRUE(two->IsPlaying());
  EXPECT_TRUE(one->IsPlaying());
  audio->SetListen(true);
  EXPECT_EQ(Volumes(), (std::vector<float>{1, 1, 1.5f}));
}

}  // namespace
}  // namespace game
