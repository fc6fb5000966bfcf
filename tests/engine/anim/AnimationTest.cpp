// Clip playback: direction, end poses, time and speed set before Play, the
// default clip, pausing, destruction and stepped keys.
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/render/Image.h"

using namespace engine;

namespace {

// One frame at 60 per second, so frame counts below convert directly: 30 steps are half of the
// one-second clip.
constexpr float kDt = 1 / 60.f;

// Over one second: the child's alpha 0 -> 1, the child switched on at 0.5,
// the object's x scale 0 -> 2.
constexpr const char* kPop = R"({
  "name": "pop", "length": 1,
  "curves": [
    { "path": "Lit", "property": "alpha", "keys": [[0, 0], [1, 1]] },
    { "path": "Lit", "property": "active", "keys": [[0, false], [0.5, true]] },
    { "property": "localScale.x", "keys": [[0, 0], [1, 2]] }
  ]
})";

// The JSON must be a valid clip, because the parsed result is dereferenced to make the shared
// copy. "test" is the name that parse messages would carry.
std::shared_ptr<const AnimationClip> Clip(const char* json) {
  auto clip = ParseClip(json, "test");
  EXPECT_TRUE(clip);
  return std::make_shared<const AnimationClip>(*clip);
}

// Members are built in the order declared, so engine has to come first: the objects and components
// after it are created through it. The child must be called "Lit", the path the curves in kPop
// use.
struct AnimationTest : ::testing::Test {
  Engine engine;
  SceneObject& dot = engine.CreateObject("Dot");
  SceneObject& lit = engine.CreateObject("Lit", &dot);
  Image& image = lit.Add<Image>();
  Animation& animation = dot.Add<Animation>();

  void SetUp() override {
    animation.AddClip(Clip(kPop));
    // Matches the clip's pose at time 0, so a test that finds the child active knows that the clip
    // switched it on.
    lit.SetActive(false);
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) engine.Step(kDt);
  }
  // Returns a reference into the component, so tests can set time and speed before Play and read
  // the time back afterwards.
  AnimationState& pop() { return animation["pop"]; }
};

TEST_F(AnimationTest, ForwardsEndsOnTheLastPoseAndStops) {
  ASSERT_TRUE(animation.Play());
  Step(30);
  EXPECT_NEAR(image.color.a, 0.5f, 0.01f);
  EXPECT_TRUE(animation.IsPlaying());
  // 70 frames in all run past the 60 the clip needs, so time must stop at 1 and not at 70 / 60.
  Step(40);
  EXPECT_FALSE(animation.IsPlaying());
  EXPECT_FLOAT_EQ(pop().time, 1);
  EXPECT_FLOAT_EQ(image.color.a, 1);
  EXPECT_FLOAT_EQ(dot.localScale().x, 2);
  EXPECT_TRUE(lit.activeSelf());
  // A value the clip would not produce at its end: if it still wrote its last pose, alpha would
  // return to 1.
  image.color.a = 0.3f;
  Step(10);
  EXPECT_FLOAT_EQ(image.color.a, 0.3f) << "a finished clip no longer writes its pose";
}

TEST_F(AnimationTest, BackwardsFromTheEndClearsToTheFirstPose) {
  lit.SetActive(true);
  // Playing backwards has to start from the end. After 20 frames time is 1 - 20 / 60 = 2 / 3,
  // after 40 it is 1 / 3 and so below the key at 0.5, and after 70 it has reached 0.
  pop().time = pop().length();
  pop().speed = -1;
  ASSERT_TRUE(animation.Play());
  Step(20);
  EXPECT_NEAR(image.color.a, 2 / 3.f, 0.01f);
  EXPECT_TRUE(lit.activeSelf());
  Step(20);
  EXPECT_FALSE(lit.activeSelf()) << "the active key at 0.5 switches it off on the way back";
  Step(30);
  EXPECT_FALSE(animation.IsPlaying());
  EXPECT_FLOAT_EQ(pop().time, 0);
  EXPECT_FLOAT_EQ(image.color.a, 0);
  EXPECT_FLOAT_EQ(dot.localScale().x, 0);
}

// Alpha runs linearly from 0 to 1 over one second, so the expected alpha is also the expected clip
// time. Starting at 0.5 with speed 1, 15 frames give 0.5 + 15 / 60 = 0.75.
struct TimeSpeedCase {
  float time, speed;
  int frames;
  float alpha;
  bool playing;
};

TEST_F(AnimationTest, PlaysFromTheTimeAndAtTheSpeedSetBeforePlay) {
  const TimeSpeedCase cases[] = {
      {0.5f, 1, 15, 0.75f, true},   // from the middle
      {0.5f, -1, 15, 0.25f, true},  // backwards from the middle
      {0.25f, 2, 30, 1.0f, false},  // twice as fast: done in 0.375 s
      {0.4f, 0, 10, 0.4f, true},    // speed 0 holds the pose and keeps playing
      {3.0f, 1, 1, 1.0f, false},    // a time past the end is the end
      {1.0f, 1, 1, 1.0f, false},    // at the end already: finishes at once
  };
  for (const auto& c : cases) {
    pop().time = c.time;
    pop().speed = c.speed;
    animation.Play();
    Step(c.frames);
    EXPECT_NEAR(image.color.a, c.alpha, 0.01f) << "time " << c.time << " speed " << c.speed;
    EXPECT_EQ(animation.IsPlaying(), c.playing) << "time " << c.time << " speed " << c.speed;
    // Some cases leave the clip playing, such as the one with speed 0; stopping it gives the next
    // case a fresh Play.
    animation.Stop();
  }
}

TEST_F(AnimationTest, PlayWithoutANamePlaysTheDefaultClipAndStopsTheOthers) {
  animation.AddClip(Clip(R"({"name": "fade", "length": 1,
      "curves": [{"path": "Lit", "property": "alpha", "keys": [[0, 1], [1, 0]]}]})"));
  // SetUp added "pop" before this test added "fade", and the later AddClip does not replace the
  // default.
  EXPECT_EQ(animation.defaultClip, "pop") << "the first clip added";
  animation.Play();
  EXPECT_TRUE(animation.IsPlaying("pop"));
  animation.defaultClip = "fade";
  animation.Play();
  EXPECT_TRUE(animation.IsPlaying("fade"));
  EXPECT_FALSE(animation.IsPlaying("pop"));

  // Created just before the failing call, so it holds that call's message when checked.
  log::Capture capture;
  EXPECT_FALSE(animation.Play("missing"));
  EXPECT_TRUE(capture.Contains("no clip \"missing\""));
  EXPECT_TRUE(animation.IsPlaying("fade")) << "a failed Play changes nothing";
}

TEST_F(AnimationTest, DisablingOrDeactivatingPausesAndEnablingResumes) {
  animation.Play();
  Step(15);
  const float paused = pop().time;
  animation.SetEnabled(false);
  // A full second, long enough for the clip to finish if the pause did not hold.
  Step(60);
  EXPECT_FLOAT_EQ(pop().time, paused);
  EXPECT_TRUE(animation.IsPlaying()) << "paused, not stopped";
  animation.SetEnabled(true);
  dot.SetActive(false);
  Step(60);
  EXPECT_FLOAT_EQ(pop().time, paused);
  dot.SetActive(true);
  // 15 + 44 = 59 frames have now played, and the next two make 61. Checking on both sides of 60
  // allows for float rounding in the accumulated time.
  Step(44);
  EXPECT_TRUE(animation.IsPlaying());
  Step(2);
  EXPECT_FALSE(animation.IsPlaying()) << "the remaining 0.75 s, about 45 frames";
  EXPECT_FLOAT_EQ(image.color.a, 1);
}

TEST_F(AnimationTest, DestroyingTheComponentLeavesTheObjectInItsPose) {
  Ref<Animation> ref = animation;
  animation.Play();
  Step(30);
  // About 0.5 at this point; a clip still running would take it to 1 in the next 30 frames.
  const float alpha = image.color.a;
  engine.Destroy(animation);
  Step(30);
  // The Ref turns false once its component is destroyed, so it can be tested safely where a plain
  // reference would dangle.
  EXPECT_FALSE(ref);
  EXPECT_EQ(dot.Get<Animation>(), nullptr);
  EXPECT_FLOAT_EQ(image.color.a, alpha);
  EXPECT_NEAR(dot.localScale().x, 1, 0.05f);
}

TEST_F(AnimationTest, PlayAutomaticallyStartsBeforeTheFirstTickAndALoopNeverEnds) {
  SceneObject& hint = engine.CreateObject("Hint");
  auto& loop = hint.Add<Animation>();
  loop.AddClip(Clip(R"({"name": "spin", "length": 0.5, "loop": true,
      "curves": [{"property": "localRotation", "keys": [[0, 0], [0.5, 180]]}]})"));
  // Set before the first Step, and Play is not called, so the start has to come from the tick
  // itself. 40 frames are 0.667 s, which wraps to 0.167 s of the 0.5 s loop: a third of 180
  // degrees, or 60.
  loop.playAutomatically = true;
  Step(40);  // 0.667 s: wrapped once
  EXPECT_TRUE(loop.IsPlaying());
  EXPECT_NEAR(loop["spin"].time, 1 / 6.f, 0.01f);
  EXPECT_NEAR(hint.localRotation(), 60, 1);
}

TEST_F(AnimationTest, AMissingChildIsLoggedOnceAndTheRestStillPlays) {
  animation.AddClip(Clip(R"({"name": "lost", "length": 1, "curves": [
      {"path": "Nowhere", "property": "alpha", "keys": [[0, 0], [1, 1]]},
      {"property": "localRotation", "keys": [[0, 0], [1, 90]]}]})"));
  log::Capture capture;
  animation.Play("lost");
  // 90 frames give a warning repeated on each frame ample chance to show; the count below must
  // still be 1.
  Step(90);
  EXPECT_FLOAT_EQ(dot.localRotation(), 90);
  int lines = 0;
  for (auto& line : capture.AllLines()) lines += line.find("Nowhere") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

// Times outside the keys hold the nearest key's value. Linear at 0.4 is halfway from 10 to 30, so
// 20. The eased value follows 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625. A stepped
// curve keeps a key's value until the next key's time, which already takes the new one.
TEST(AnimationCurveTest, LinearEasedAndSteppedValues) {
  AnimationCurve linear{"", AnimatedProperty::AnchoredX, {{0.2f, 10}, {0.6f, 30}, {1.0f, 20}}};
  AnimationCurve eased{"", AnimatedProperty::AnchoredX, {{0, 0, true}, {1, 1}}};
  AnimationCurve stepped{"", AnimatedProperty::Active, {{0, 0}, {0.5f, 1}, {0.8f, 0}}};
  const struct {
    const AnimationCurve& curve;
    float time, value;
  } cases[] = {
      {linear, 0.0f, 10},  {linear, 0.2f, 10},       {linear, 0.4f, 20},  {linear, 0.8f, 25},
      {linear, 2.0f, 20},  {eased, 0.25f, 0.15625f}, {eased, 0.5f, 0.5f}, {eased, 1.0f, 1},
      {stepped, 0.49f, 0}, {stepped, 0.5f, 1},       {stepped, 0.79f, 1}, {stepped, 1.0f, 0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(c.curve.Evaluate(c.time), c.value, 1e-5f) << AnimatedPropertyName(c.curve.property) << " at " << c.time;
}

}  // namespace
