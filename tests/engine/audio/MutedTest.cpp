// Sources without a device: silent, with IsPlaying on engine time.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Log.h"
#include "tests/engine/audio/Tone.h"

namespace engine {
namespace {

constexpr float kFrame = 1 / 60.0f;

// Frames after Play for which IsPlaying stays true.
int PlayingFrames(Engine& engine, AudioSource& source) {
  int frames = 0;
  // The limit ends the loop if a sound never finishes, so such a failure shows up as a wrong count
  // instead of a hang.
  while (source.IsPlaying() && frames < 1000) {
    engine.Step(kFrame);
    ++frames;
  }
  return frames;
}

enum class Setup { NoSystem, MutedSystem };

// Runs every test twice, once with no audio system in the engine and once with a muted one. A
// source must behave alike in both.
class Muted : public ::testing::TestWithParam<Setup> {
 protected:
  void SetUp() override {
    if (GetParam() == Setup::MutedSystem) engine.AddSystem(AudioSystem::Muted());
    source = &engine.CreateObject("Sound").Add<AudioSource>();
    // Lets the source go through one whole frame before the test body uses it.
    engine.Step(kFrame);
  }
  Engine engine;
  AudioSource* source = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Audio, Muted, ::testing::Values(Setup::NoSystem, Setup::MutedSystem),
                         [](const auto& p) { return p.param == Setup::NoSystem ? "NoSystem" : "MutedSystem"; });

TEST_P(Muted, IsPlayingLastsTheClipLengthOverThePitch) {
  source->SetClip(test::SineClip(440, 0.5));
  struct Case {
    float pitch, volume;
    int frames;
  };
  // 0.5 s at 60 frames per second; volume does not matter.
  for (Case c : {Case{1, 1, 30}, Case{1.5f, 1.5f, 20}, Case{0.5f, 0, 60}}) {
    SCOPED_TRACE(c.pitch);
    source->pitch = c.pitch;
    source->volume = c.volume;
    source->Play();
    // Length over pitch times the frame rate: 0.5 / 1.5 * 60 = 20 frames, and 0.5 / 0.5 * 60 = 60.
    // The same source is reused, so each Play also has to start from zero.
    EXPECT_EQ(PlayingFrames(engine, *source), c.frames);
  }
}

TEST_P(Muted, PlayRestartsAndStopEnds) {
  source->SetClip(test::SineClip(440, 0.5));
  source->Play();
  for (int i = 0; i < 20; ++i) engine.Step(kFrame);
  source->Play();
  // A full 30 frames, not the 10 that were left before the second Play.
  EXPECT_EQ(PlayingFrames(engine, *source), 30);
  source->Play();
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
}

TEST_P(Muted, AnotherClipStopsTheSameClipDoesNot) {
  auto clip = test::SineClip(440, 0.5);
  source->SetClip(clip);
  source->Play();
  source->SetClip(clip);
  EXPECT_TRUE(source->IsPlaying());
  // This clip has the same samples as the first but is a different object. Clips are compared by
  // identity, so it counts as another clip and stops the sound.
  source->SetClip(test::SineClip(440, 0.5));
  EXPECT_FALSE(source->IsPlaying());
}

TEST_P(Muted, BadCallsAndValuesAreLoggedAndSafe) {
  // Stays open for the whole test, so Contains also sees lines from earlier steps; each check
  // therefore looks for its own wording.
  log::Capture capture;
  source->Play();
  EXPECT_TRUE(capture.Contains("no clip"));
  EXPECT_FALSE(source->IsPlaying());

  source->SetClip(test::SineClip(440, 0.5));
  // A bad value is replaced when it is applied and does not stop the sound: a NaN pitch plays as 1
  // and a volume of -1 as 0.
  source->pitch = std::nanf("");
  source->volume = -1;
  source->Play();
  EXPECT_EQ(source->AppliedVolume(), 0);
  EXPECT_EQ(PlayingFrames(engine, *source), 30);  // at pitch 1
  EXPECT_TRUE(capture.Contains("has pitch nan"));
  EXPECT_TRUE(capture.Contains("has volume -1"));
  // The second Play uses the same bad values, so an unchanged line count shows that the warning is
  // not repeated.
  const auto lines = capture.AllLines().size();
  source->Play();
  PlayingFrames(engine, *source);
  EXPECT_EQ(capture.AllLines().size(), lines) << "a bad value is reported once";

  // Deactivation ends the running sound, and a Play on an inactive object is refused with a
  // message instead of being kept for later.
  source->object().SetActive(false);
  EXPECT_FALSE(source->IsPlaying());
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(capture.Contains("inactive or disabled"));
}

TEST_P(Muted, DeactivationStopsACopyDoesNotPlay) {
  source->SetClip(test::SineClip(440, 0.5));
  source->pitch = 1.5f;
  source->Play();
  // A copy shares the clip and takes over the field values, but not the playing state, although
  // the original is sounding at this moment.
  auto& copy = engine.Copy(source->object(), nullptr).Require<AudioSource>();
  EXPECT_EQ(copy.clip(), source->clip());
  EXPECT_EQ(copy.pitch, 1.5f);
  EXPECT_FALSE(copy.IsPlaying());
  source->SetEnabled(false);
  EXPECT_FALSE(source->IsPlaying());
}

// The default device: whatever this machine has (the null driver in CI, or
// nothing), playing never fails.
TEST(DefaultDevice, PlaysOrFallsBackToMuted) {
  Engine engine;
  auto& audio = engine.AddSystem(AudioSystem::OpenDefault());
  auto& source = engine.CreateObject("Sound").Add<AudioSource>();
  source.SetClip(test::SineClip(440, 0.5));
  source.volume = 0;  // a developer's speakers stay quiet
  source.Play();
  // The device is asked for its name only when the system is not muted.
  EXPECT_TRUE(source.IsPlaying()) << (audio.muted() ? "muted" : audio.device()->name());
  engine.Step(kFrame);
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
}

}  // namespace
}  // namespace engine
