// Real OpenAL Soft through the loopback device: what a source plays is
// rendered into float frames and measured.

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Log.h"
#include "tests/engine/audio/Tone.h"

namespace engine {
namespace {

using test::kRate;

// The parameter becomes useGainClampExtension, so every test here runs once for each way of
// applying gain and must measure the same result.
class Loopback : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    log::SetStderr(false);
    auto device = openal::Device::OpenLoopback({.sampleRate = kRate, .useGainClampExtension = GetParam()});
    ASSERT_TRUE(device) << "OpenAL Soft has no loopback device";
    audio = &engine.AddSystem(std::make_unique<AudioSystem>(std::move(device)));
    source = &engine.CreateObject("Sound").Add<AudioSource>();
  }
  // The stderr switch belongs to the log and not to this fixture, so it is turned on again for the
  // tests that follow.
  void TearDown() override { log::SetStderr(true); }

  /// Renders `seconds` of output and returns the stereo frames.
  std::vector<float> Render(double seconds) {
    // The cast drops a fraction of a frame before doubling for left and right: 0.25 s gives 12000
    // frames, or 24000 floats.
    std::vector<float> out(2 * static_cast<std::size_t>(seconds * kRate));
    audio->device()->Render(out);
    return out;
  }
  /// Renders and drops the first milliseconds, where the mixer ramps gains in.
  std::vector<float> Steady(double seconds) {
    Render(0.02);
    return Render(seconds);
  }

  // The engine owns the system and the object behind the two raw pointers below, so they are valid
  // only as long as it lives.
  Engine engine;
  AudioSystem* audio = nullptr;
  AudioSource* source = nullptr;
};

INSTANTIATE_TEST_SUITE_P(GainPath, Loopback, ::testing::Values(true, false),
                         [](const auto& p) { return p.param ? "GainClampExtension" : "ListenerHeadroom"; });

TEST_P(Loopback, PitchScalesTheFrequency) {
  source->SetClip(test::SineClip(440, 1));
  for (float pitch : {1.0f, 1.5f, 0.5f}) {
    SCOPED_TRACE(pitch);
    source->pitch = pitch;
    source->Play();
    // The tolerance is half a percent of the expected pitch: at 1.5 that is 660 Hz, give or take
    // 3.3.
    EXPECT_NEAR(test::Frequency(Steady(0.25), kRate), 440 * pitch, 440 * pitch * 0.005);
  }
}

TEST_P(Loopback, VolumeScalesTheAmplitudeAboveOneToo) {
  source->SetClip(test::SineClip(440, 1));
  source->Play();
  // Later levels are divided by this one, so the test does not depend on how loud the device
  // renders a centred mono source.
  const double unit = test::Rms(Steady(0.2));
  ASSERT_GT(unit, 0.05);
  for (float volume : {0.5f, 1.5f, 2.0f}) {
    SCOPED_TRACE(volume);
    source->volume = volume;
    // Without an engine step the changed volume would not reach the device; playing again applies
    // it.
    source->Play();
    EXPECT_NEAR(test::Rms(Steady(0.2)) / unit, volume, 0.01);
  }
}

TEST_P(Loopback, VolumeZeroIsSilentButKeepsPlaying) {
  source->SetClip(test::SineClip(440, 1));
  source->volume = 0;
  source->Play();
  const auto out = Render(0.2);
  // Compares by magnitude, so a negative sample would be found as well. The peak must be exactly
  // 0, not merely quiet.
  EXPECT_EQ(*std::max_element(out.begin(), out.end(), [](float a, float b) { return std::abs(a) < std::abs(b); }), 0);
  EXPECT_TRUE(source->IsPlaying());
}

TEST_P(Loopback, FieldChangesReachAPlayingSoundAtTheEndOfTheFrame) {
  source->SetClip(test::SineClip(440, 1));
  source->Play();
  ASSERT_GT(test::Rms(Steady(0.05)), 0.05);
  source->volume = 0;
  source->pitch = 1.5f;
  // Both fields are handed to the sounding voice by this step. The pitch is changed while the
  // sound is silent and heard only once the volume is back: 440 * 1.5 = 660 Hz.
  engine.Step(1 / 60.0f);
  EXPECT_EQ(test::Rms(Steady(0.05)), 0);
  source->volume = 1;
  engine.Step(1 / 60.0f);
  EXPECT_NEAR(test::Frequency(Steady(0.1), kRate), 660, 3.3);
}

TEST_P(Loopback, PlayRestartsFromTheBeginning) {
  // 0.1 s of tone, then silence: a restart brings the tone back.
  source->SetClip(test::SineClip(440, 0.1, 0.4));
  source->Play();
  // Moves 0.2 s into the clip, past the 0.1 s of tone, so the next 0.05 s falls in the silent
  // part.
  Render(0.2);
  ASSERT_EQ(test::Rms(Render(0.05)), 0);
  source->Play();
  EXPECT_GT(test::Rms(Render(0.05)), 0.05);
}

TEST_P(Loopback, IsPlayingFollowsWhatTheDeviceHasPlayed) {
  // 0.1 s at pitch 1.5 lasts 0.0667 s.
  source->SetClip(test::SineClip(440, 0.1));
  source->pitch = 1.5f;
  EXPECT_FALSE(source->IsPlaying());
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  Render(0.06);
  EXPECT_TRUE(source->IsPlaying());
  // Brings the total to 0.07 s, just past the 0.0667 s the sound lasts. Time here is rendered
  // output, not engine frames.
  Render(0.01);
  EXPECT_FALSE(source->IsPlaying());

  source->Play();
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(test::Rms(Render(0.05)), 0);
}

TEST_P(Loopback, SuspendHoldsASoundWhereItIsAndResumeGoesOnFromThere) {
  // 0.1 s of tone, then 0.4 s of silence: held after 0.05 s, it has 0.05 s of tone left
  // however long it was held, and a sound that had ended stays ended.
  source->SetClip(test::SineClip(440, 0.1, 0.4));
  auto* ended = &engine.CreateObject("Ended").Add<AudioSource>();
  ended->SetClip(test::SineClip(440, 0.01));
  ended->Play();
  source->Play();
  Render(0.05);
  audio->Suspend(true);
  audio->Suspend(true);  // a second call changes nothing
  EXPECT_TRUE(audio->suspended());
  EXPECT_EQ(test::Rms(Render(0.3)), 0);
  EXPECT_FALSE(source->IsPlaying());
  audio->Suspend(false);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_FALSE(ended->IsPlaying());
  EXPECT_GT(test::Rms(Render(0.04)), 0.05);
  // The rest ends within a mixer update or two (a restarted tone would
  // sound for 0.1 s, through the next render).
  Render(0.03);
  EXPECT_EQ(test::Rms(Render(0.05)), 0);
}

TEST_P(Loopback, ADestroyedSourceIsNotResumed) {
  auto* doomed = &engine.CreateObject("Doomed").Add<AudioSource>();
  doomed->SetClip(test::SineClip(440, 1, 0.4));
  doomed->Play();
  Render(0.02);
  audio->Suspend(true);
  engine.Destroy(doomed->object());
  engine.Step(1 / 60.0f);
  audio->Suspend(false);
  EXPECT_EQ(test::Rms(Render(0.05)), 0);
}

TEST_P(Loopback, AnotherClipStopsTheSoundTheSameClipDoesNot) {
  auto clip = test::SineClip(440, 1);
  source->SetClip(clip);
  source->Play();
  // Setting the clip that is already set must leave the running sound alone.
  source->SetClip(clip);
  EXPECT_TRUE(source->IsPlaying());
  source->SetClip(test::SineClip(880, 1));
  EXPECT_FALSE(source->IsPlaying());
  source->Play();
  EXPECT_NEAR(test::Frequency(Steady(0.1), kRate), 880, 4.4);
}

TEST_P(Loopback, VoicesAndClipsAreFreedWithTheirLastUser) {
  auto& other = engine.CreateObject("Other").Add<AudioSource>();
  auto shared = test::SineClip(440, 1);
  source->SetClip(shared);
  other.SetClip(shared);
  source->Play();
  other.Play();
  EXPECT_EQ(audio->VoiceCount(), 2u);
  // Two sources need a voice each, but the sample data of a shared clip is uploaded once.
  EXPECT_EQ(audio->BufferCount(), 1u);

  engine.Destroy(other.object());
  // Destroy takes effect at the end of a frame, so the voice is released only by this step.
  engine.Step(1 / 60.0f);
  EXPECT_EQ(audio->VoiceCount(), 1u);
  source->SetClip(test::SineClip(880, 1));
  source->Play();
  // The source now holds the 880 Hz clip and the other source is gone, so this was the last use of
  // the 440 Hz clip. The one buffer left after the step is the 880 Hz one, which must still sound.
  shared.reset();
  engine.Step(1 / 60.0f);
  EXPECT_EQ(audio->BufferCount(), 1u);
  EXPECT_GT(test::Rms(Steady(0.05)), 0.05);
}

}  // namespace
}  // namespace engine
