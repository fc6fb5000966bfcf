// Timed routines and tweens: when they resume, when they stop, what they read.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

// Drives an Engine by hand, one Step per frame, and compares what routines and tweens leave behind
// with values worked out from the step length. The routine tests start coroutines on an Owner
// component and read a log or counter the coroutine fills through a pointer. The tween tests use
// TweenEngine and look at a SceneObject's properties after a Step. No frame passes between Steps,
// but StartRoutine itself runs a routine up to its first wait.
constexpr float kDt = 1 / 60.f;

struct Owner : Component {};

// Writes the frame number after each kind of wait. The coroutine keeps only the two pointers, so
// log and e must outlive it.
Routine Steps(std::vector<std::string>* log, Engine* e) {
  log->push_back("begin@" + std::to_string(e->frameCount()));
  co_await NextFrame();
  log->push_back("next@" + std::to_string(e->frameCount()));
  co_await WaitSeconds(0.5f);
  log->push_back("half@" + std::to_string(e->frameCount()));
  co_await EndOfFrame();
  log->push_back("eof@" + std::to_string(e->frameCount()));
}

TEST(RoutineTest, WaitsResumeInTheirPhases) {
  Engine engine;
  std::vector<std::string> log;
  Owner& owner = engine.CreateObject("o").Add<Owner>();
  engine.Step(kDt);  // frame 1
  owner.StartRoutine(Steps(&log, &engine));
  EXPECT_EQ(log, std::vector<std::string>{"begin@1"}) << "first step runs inside StartRoutine";
  // Frame 2 ends NextFrame; 0.5 s is then 30 steps of 1/60, hence half@32, and EndOfFrame resumes
  // within that same frame. 40 steps go on to frame 41, past the routine's end.
  for (int i = 0; i < 40; ++i) engine.Step(kDt);
  EXPECT_EQ(log, (std::vector<std::string>{"begin@1", "next@2", "half@32", "eof@32"}));
  EXPECT_EQ(engine.RoutineCount(), 0u);
}

TEST(RoutineTest, StopsWithItsOwnerOnDeactivationAndDestruction) {
  Engine engine;
  std::vector<std::string> log;
  SceneObject& a = engine.CreateObject("a");
  SceneObject& b = engine.CreateObject("b");
  a.Add<Owner>().StartRoutine(Steps(&log, &engine));
  b.Add<Owner>().StartRoutine(Steps(&log, &engine));
  // Takes effect at once: a's routine is dropped before frame 1, so the single next@1 comes from
  // b.
  a.SetActive(false);
  engine.Destroy(b);
  for (int i = 0; i < 60; ++i) engine.Step(kDt);
  // b's destruction waits for the end of frame 1, so its routine still takes that frame's step.
  EXPECT_EQ(log, (std::vector<std::string>{"begin@0", "begin@0", "next@1"}));
  EXPECT_EQ(engine.RoutineCount(), 0u);
  a.SetActive(true);
  for (int i = 0; i < 60; ++i) engine.Step(kDt);
  EXPECT_EQ(log.size(), 3u) << "a stopped routine never resumes";
}

// Counts before it waits, so StartRoutine alone gives 1 and each frame adds 1.
Routine Counting(int* steps) {
  for (;;) {
    ++*steps;
    co_await NextFrame();
  }
}

TEST(RoutineTest, DisablingTheOwnerLeavesItsRoutinesRunning) {
  Engine engine;
  SceneObject& o = engine.CreateObject("o");
  Owner& owner = o.Add<Owner>();
  int counted = 0;
  owner.StartRoutine(Counting(&counted));
  engine.Step(kDt);
  engine.Step(kDt);
  ASSERT_EQ(counted, 3);
  owner.SetEnabled(false);
  engine.Step(kDt);
  owner.SetEnabled(true);
  engine.Step(kDt);
  // 3 before the disable, 4 in the frame spent disabled, 5 in the next. A pause would have left 4.
  EXPECT_EQ(counted, 5) << "a disable and re-enable stop nothing";
  // A disabled component on an active object may start one; deactivation stops both.
  owner.SetEnabled(false);
  int second = 0;
  EXPECT_NE(owner.StartRoutine(Counting(&second)), 0u);
  engine.Step(kDt);
  EXPECT_EQ(second, 2);
  o.SetActive(false);
  engine.Step(kDt);
  EXPECT_EQ(engine.RoutineCount(), 0u);
  EXPECT_EQ(counted, 6);
  EXPECT_EQ(second, 2);
}

// A coroutine may only be destroyed while suspended, so a stop from inside its own body has to let
// it run on to the next co_await. The first increment therefore still happens and the second is
// never reached.
Routine SelfDeactivating(SceneObject* o, int* after) {
  co_await NextFrame();
  o->SetActive(false);  // stops this very routine while it runs
  ++*after;
  co_await NextFrame();
  ++*after;
}

TEST(RoutineTest, RoutineMayDeactivateItsOwnObject) {
  Engine engine;
  SceneObject& o = engine.CreateObject("o");
  int after = 0;
  o.Add<Owner>().StartRoutine(SelfDeactivating(&o, &after));
  for (int i = 0; i < 5; ++i) engine.Step(kDt);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(engine.RoutineCount(), 0u);
}

// An engine with the tween system installed, as the standard systems install it.
struct TweenEngine : Engine {
  TweenEngine() { EmplaceSystem<TweenSystem>(); }
};

TEST(TweenTest, ReadsStartValueAtFirstUpdateAndEndsExactly) {
  TweenEngine engine;
  SceneObject& o = engine.CreateObject("o");
  o.SetAnchoredPosition({0, 0});
  tween::AnchorPos(o, {100, 0}, 1.0f).SetEase(Ease::Linear);
  o.SetAnchoredPosition({50, 0});  // moved after creation: this is the start
  // Half of the second has passed: 50 + (100 - 50) * 0.5 = 75. A start read at creation would give
  // 50.
  engine.Step(0.5f);
  EXPECT_NEAR(o.anchoredPosition().x, 75, 1e-4);
  engine.Step(0.75f);
  EXPECT_EQ(o.anchoredPosition().x, 100);
}

TEST(TweenTest, ZeroLengthCompletesInTheFirstTweenPhaseAndMayChainTheNext) {
  TweenEngine engine;
  SceneObject& o = engine.CreateObject("o");
  std::vector<int> done;
  tween::AnchorPosX(o, 10, 0).OnComplete([&] {
    done.push_back(1);
    // Created while tweens are being updated, this one waits for the next Step; otherwise done
    // would hold both numbers after the first.
    tween::AnchorPosX(o, 20, 0).OnComplete([&] { done.push_back(2); });
  });
  engine.Step(kDt);
  EXPECT_EQ(o.anchoredPosition().x, 10);
  EXPECT_EQ(done, std::vector<int>{1});
  engine.Step(kDt);
  EXPECT_EQ(o.anchoredPosition().x, 20);
  EXPECT_EQ(done, (std::vector<int>{1, 2}));
}

TEST(TweenTest, SeveralOnOnePropertyTheLastUpdatedWins) {
  TweenEngine engine;
  SceneObject& o = engine.CreateObject("o");
  tween::Scale(o, {2, 2, 1}, 1);
  tween::Scale(o, {5, 5, 1}, 1);
  // 2 s finishes both tweens in one Step. Each writes its end value, 2 and then 5, so the result
  // shows that the later created one is updated last.
  engine.Step(2);
  EXPECT_EQ(o.localScale().x, 5);
}

TEST(TweenTest, RunsOnInactiveTargetsAndNeverCallsBackIntoDestroyedOnes) {
  TweenEngine engine;
  SceneObject& panel = engine.CreateObject("panel");
  SceneObject& doomed = engine.CreateObject("doomed");
  int completions = 0, updates = 0;
  tween::AnchorPosX(panel, 10, 0.1f).OnComplete([&] { ++completions; });
  panel.SetActive(false);
  tween::AnchorPosX(doomed, 10, 1).OnUpdate([&](float) { ++updates; }).OnComplete([&] { ++completions; });
  engine.Destroy(doomed);
  engine.Step(kDt);  // the destroy lands at the end of this frame
  EXPECT_EQ(updates, 1);
  // 120 frames are 2 s, longer than either tween. Had doomed's tween outlived its target,
  // completions would be 2 and updates above 1.
  for (int i = 0; i < 120; ++i) engine.Step(kDt);
  EXPECT_EQ(panel.anchoredPosition().x, 10);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(TweenSystem::Of(engine).Count(), 0u);
}

TEST(TweenTest, DefaultEasingIsOutQuad) {
  TweenEngine engine;
  SceneObject& o = engine.CreateObject("o");
  tween::AnchorPosX(o, 1, 1);
  engine.Step(0.5f);
  // 1 - (1 - 0.5)^2 = 0.75, where Linear would give 0.5.
  EXPECT_NEAR(o.anchoredPosition().x, 0.75f, 1e-5);
}

TEST(EasingTest, MatchesReferenceValues) {
  struct Case {
    Ease ease;
    // expected may leave the range 0 to 1: InOutBack is about -0.1 at t = 0.25 and 1.1 at 0.75, so
    // Evaluate must not clamp its result.
    float t, expected;
  };
  // Reference values computed from the published closed forms.
  const Case cases[] = {
      {Ease::OutQuad, 0.25f, 0.4375f},      {Ease::OutQuad, 0.5f, 0.75f},          {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::OutCubic, 0.2f, 0.488f},       {Ease::InCubic, 0.5f, 0.125f},         {Ease::InCubic, 0.8f, 0.512f},
      {Ease::InOutQuart, 0.25f, 0.03125f},  {Ease::InOutQuart, 0.75f, 0.96875f},   {Ease::InCirc, 0.5f, 0.1339746f},
      {Ease::InCirc, 0.9f, 0.5641101f},     {Ease::InOutBack, 0.25f, -0.0996818f}, {Ease::InOutBack, 0.5f, 0.5f},
      {Ease::InOutBack, 0.75f, 1.0996818f}, {Ease::InOutBack, 0.1f, -0.0375186f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5) << static_cast<int>(c.ease) << " at " << c.t;
  for (Ease e :
       {Ease::Linear, Ease::OutQuad, Ease::OutCubic, Ease::InCubic, Ease::InOutQuart, Ease::InCirc, Ease::InOutBack}) {
    EXPECT_NEAR(Evaluate(e, 0), 0, 1e-6);
    EXPECT_NEAR(Evaluate(e, 1), 1, 1e-6);
  }
}

}  // namespace
