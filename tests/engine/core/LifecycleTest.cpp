// The hook order later code relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

// Pins down the order in which the engine calls component hooks, and what becomes of objects,
// references and child order as frames pass. Probe writes its hook calls through the global gLog,
// which the Lifecycle fixture aims at its own log while a test runs; Take() empties that log, so a
// check sees just the lines since the previous Take(). Engine::Step drives the frames, and
// callbacks held by a component change the tree from inside a hook. The death tests make such
// changes inside a broadcast and expect an assertion to end the process.
std::vector<std::string>* gLog = nullptr;

// Records every hook as "<name>.<hook>".
class Probe : public Copyable<Probe> {
 public:
  std::string label;
  // Each callback runs after its hook has been logged, so whatever it triggers shows up later in
  // the log than the hook itself.
  std::function<void(Probe&)> onCreate, onBeforeFirstTick, onTick;
  explicit Probe(std::string l = "") : label(std::move(l)) {}
  void OnCreate() override {
    Note("OnCreate");
    if (onCreate) onCreate(*this);
  }
  void OnActivate() override { Note("OnActivate"); }
  void BeforeFirstTick() override {
    Note("BeforeFirstTick");
    if (onBeforeFirstTick) onBeforeFirstTick(*this);
  }
  void Tick() override {
    Note("Tick");
    if (onTick) onTick(*this);
  }
  void OnDeactivate() override { Note("OnDeactivate"); }
  void OnDestroyed() override { Note("OnDestroyed"); }

 private:
  // The death tests use Probe without the fixture, so gLog may be null here and the call then does
  // nothing.
  void Note(const char* hook) {
    if (gLog) gLog->push_back(label + "." + hook);
  }
};

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { gLog = &log; }
  // Runs before the fixture's members are destroyed, so a Probe hook called while the engine goes
  // away logs nothing.
  void TearDown() override { gLog = nullptr; }
  // Hands over the lines so far and leaves the log empty for the next step of the test.
  std::vector<std::string> Take() { return std::exchange(log, {}); }
  // Declared before the engine and therefore destroyed after it: Listener and Sleeper components
  // keep plain pointers to this vector.
  std::vector<std::string> log;
  Engine engine;
};

TEST_F(Lifecycle, SubtreeActivationRunsAllCreationHooksBeforeAnyActivationInPreOrder) {
  SceneObject* root;
  {
    // Holds back the hooks until the closing brace, so the whole subtree exists before the first
    // one runs.
    Engine::BuildScope scope(engine);
    root = &engine.CreateObject("root");
    root->Add<Probe>("root");
    SceneObject& a = engine.CreateObject("a", root);
    a.Add<Probe>("a");
    engine.CreateObject("a1", &a).Add<Probe>("a1");
    engine.CreateObject("b", root).Add<Probe>("b");
    EXPECT_TRUE(log.empty()) << "no hooks while building";
  }
  // Parents come before children and siblings keep their order, so a1 precedes b. The creation
  // pass ends before the activation pass starts.
  EXPECT_EQ(Take(), (std::vector<std::string>{"root.OnCreate", "a.OnCreate", "a1.OnCreate", "b.OnCreate",
                                              "root.OnActivate", "a.OnActivate", "a1.OnActivate", "b.OnActivate"}));
}

TEST_F(Lifecycle, InactiveObjectGetsCreationAtFirstActivationAndOnlyOnce) {
  SceneObject& o = engine.CreateObject("o");
  // Switched off before the Probe is added; otherwise Add would run both hooks straight away.
  o.SetActive(false);
  o.Add<Probe>("o");
  EXPECT_TRUE(Take().empty());
  o.SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"o.OnCreate", "o.OnActivate"}));
  o.SetActive(false);
  o.SetActive(true);
  // Creation is not repeated: going off and on again gives one deactivation and one activation.
  EXPECT_EQ(Take(), (std::vector<std::string>{"o.OnDeactivate", "o.OnActivate"}));
}

TEST_F(Lifecycle, ObjectDeactivatedByAnEarlierCreationHookGetsNoHooks) {
  SceneObject* b;
  {
    Engine::BuildScope scope(engine);
    SceneObject& root = engine.CreateObject("root");
    b = &engine.CreateObject("b", &root);
    // When the scope ends, root's creation hook comes first and switches b off while b is still
    // waiting for its own.
    root.Add<Probe>("root").onCreate = [&](Probe&) { b->SetActive(false); };
    b->Add<Probe>("b");
  }
  EXPECT_EQ(Take(), (std::vector<std::string>{"root.OnCreate", "root.OnActivate"}));
}

TEST_F(Lifecycle, DeactivationRunsChildrenBeforeParents) {
  SceneObject& root = engine.CreateObject("root");
  root.Add<Probe>("root");
  SceneObject& a = engine.CreateObject("a", &root);
  a.Add<Probe>("a");
  engine.CreateObject("a1", &a).Add<Probe>("a1");
  // Drops the creation and activation lines so that only the deactivations are compared.
  Take();
  root.SetActive(false);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a1.OnDeactivate", "a.OnDeactivate", "root.OnDeactivate"}));
  EXPECT_FALSE(a.activeInTree());
  // Switching off an ancestor leaves the object's own flag alone; only the combined state in the
  // tree changes.
  EXPECT_TRUE(a.activeSelf());
}

TEST_F(Lifecycle, BeforeFirstTickDrainCoversComponentsCreatedInIt) {
  SceneObject& spawner = engine.CreateObject("spawner");
  // No BuildScope is open here, so the child's creation and activation hooks run inside Add,
  // before the spawner's callback returns.
  spawner.Add<Probe>("spawner").onBeforeFirstTick = [&](Probe&) { engine.CreateObject("child").Add<Probe>("child"); };
  Take();
  engine.Step(1 / 60.f);
  // The child's BeforeFirstTick still belongs to the same round, ahead of the first Tick, which
  // lets the child tick in this very frame.
  EXPECT_EQ(Take(), (std::vector<std::string>{"spawner.BeforeFirstTick", "child.OnCreate", "child.OnActivate",
                                              "child.BeforeFirstTick", "spawner.Tick", "child.Tick"}));
}

TEST_F(Lifecycle, ComponentCreatedDuringTickStartsNextFrame) {
  bool spawned = false;
  engine.CreateObject("spawner").Add<Probe>("spawner").onTick = [&](Probe&) {
    // The flag limits this to one spawn, although the spawner goes on ticking.
    if (!spawned) engine.CreateObject("late").Add<Probe>("late");
    spawned = true;
  };
  engine.Step(1 / 60.f);
  // Also discards the creation and activation lines of "late", which were logged during the first
  // frame.
  Take();
  engine.Step(1 / 60.f);
  // The pending BeforeFirstTick runs ahead of the whole tick round, so it precedes even the
  // spawner, which is older.
  EXPECT_EQ(Take(), (std::vector<std::string>{"late.BeforeFirstTick", "spawner.Tick", "late.Tick"}));
}

// Hears what the delivery phases hand to every component, as pointer events,
// host messages and trigger contacts reach theirs.
struct Listener : Component {
  // Set after Add has returned and used without a null check, so it must be assigned before the
  // first frame or delivery reaches the listener.
  std::vector<std::string>* log = nullptr;
  void BeforeFirstTick() override { log->push_back(object().name() + ".BeforeFirstTick"); }
  void Hear(const char* what) { log->push_back(object().name() + " hears " + what); }
};

// Runs `work` in one phase of every frame.
struct PhaseHook : System {
  Phase phase;
  std::function<void()> work;
  PhaseHook(Phase p, std::function<void()> w) : phase(p), work(std::move(w)) {}
  // Called with a phase; the work runs only when that is the phase chosen at construction.
  void Run(Phase p, Engine&) override {
    if (p == phase) work();
  }
};

TEST_F(Lifecycle, NothingReachesAComponentBeforeItsFirstTickHook) {
  auto spawn = [&](const char* name) { engine.CreateObject(name).Add<Listener>().log = &log; };
  // Walks the tree afresh at each delivery, so listeners made a moment ago are reached too, and
  // would be heard too early if the engine let them in before their first hook.
  auto deliver = [&](const char* what) {
    for (SceneObject* root : engine.Roots())
      for (Listener* l : root->GetInChildren<Listener>()) l->Hear(what);
  };
  // Frame 2 makes a listener in its pointer events and one in its host messages.
  engine.EmplaceSystem<PhaseHook>(Phase::UiEvents, [&] {
    deliver("a pointer event");
    if (engine.frameCount() != 2) return;
    spawn("fromPointer");
    // Delivers before it spawns, so fromMessage cannot hear the message that made it.
    engine.mainThread().Post([&] {
      deliver("a host message");
      spawn("fromMessage");
    });
  });
  engine.EmplaceSystem<PhaseHook>(Phase::Physics, [&] { deliver("a contact"); });
  // Frame 1 makes one in its frame tick.
  engine.CreateObject("spawner").Add<Probe>().onTick = [&](Probe&) {
    if (engine.frameCount() == 1) spawn("fromTick");
  };
  // Frame 1 makes fromTick and frame 2 the other two; the third frame delivers to all of them
  // after their making.
  for (int i = 0; i < 3; ++i) engine.Step(1 / 60.f);
  const auto l = Take();
  for (const std::string name : {"fromTick", "fromPointer", "fromMessage"}) {
    auto started = std::find(l.begin(), l.end(), name + ".BeforeFirstTick");
    // A delivery line has a space after the name and a hook line has a dot, so this finds the
    // first delivery and not the hook.
    auto heard =
        std::find_if(l.begin(), l.end(), [&](const std::string& line) { return line.starts_with(name + " "); });
    ASSERT_NE(started, l.end()) << name;
    ASSERT_NE(heard, l.end()) << name;
    EXPECT_LT(started, heard) << name << " heard " << *heard << " before its BeforeFirstTick";
  }
}

TEST_F(Lifecycle, DestructionIsDeferredToTheEndOfTheFrameAndHandlesReadGone) {
  SceneObject& o = engine.CreateObject("o");
  Probe& p = o.Add<Probe>("o");
  SceneObject& child = engine.CreateObject("child", &o);
  child.Add<Probe>("child");
  Ref<SceneObject> objRef(o);
  Ref<Probe> compRef(p);
  Ref<SceneObject> childRef(child);
  // The object asks for its own end from inside its tick. It must stay usable until the tick round
  // is over, as the engine is still running its code.
  p.onTick = [&](Probe& self) {
    engine.Destroy(self.object());
    EXPECT_TRUE(objRef) << "still alive until the end of the frame";
  };
  engine.Step(1 / 60.f);
  // From here on o, p and child dangle; only the Ref handles may be used, and they read as empty.
  EXPECT_FALSE(objRef);
  EXPECT_FALSE(compRef);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(compRef.get(), nullptr);
  std::vector<std::string> l = Take();
  auto at = [&](const std::string& s) { return std::find(l.begin(), l.end(), s) - l.begin(); };
  EXPECT_LT(at("child.OnDeactivate"), at("o.OnDeactivate"));
  EXPECT_LT(at("o.OnDeactivate"), at("o.OnDestroyed"));
  // Deactivation finishes for the whole subtree before any destruction hook starts, so even the
  // child's OnDestroyed comes after the parent's OnDeactivate.
  EXPECT_LT(at("o.OnDeactivate"), at("child.OnDestroyed"));
  EXPECT_EQ(engine.Roots().size(), 0u);
}

TEST_F(Lifecycle, TimedDestroyHappensWhenDueEvenIfTheCallerIsGone) {
  SceneObject& caller = engine.CreateObject("caller");
  SceneObject& victim = engine.CreateObject("victim");
  victim.Add<Probe>("victim");
  Ref<SceneObject> callerRef(caller);
  Ref<SceneObject> victimRef(victim);
  // In its first frame tick the caller asks for the victim's end in 0.5 s,
  // then for its own at the end of this frame.
  double requestedAt = -1;
  caller.Add<Probe>("caller").onTick = [&](Probe& self) {
    if (requestedAt >= 0) return;
    requestedAt = engine.time().time();
    engine.Destroy(victim, 0.5f);
    engine.Destroy(self.object());
  };
  engine.Step(1 / 60.f);
  ASSERT_GE(requestedAt, 0);
  EXPECT_FALSE(callerRef) << "the caller is gone first";
  EXPECT_TRUE(victimRef);
  double goneAt = -1;
  // 100 frames are about 1.67 s, ample for a 0.5 s delay, and the bound stops the loop if the
  // victim never goes.
  for (int i = 0; i < 100 && goneAt < 0; ++i) {
    engine.Step(1 / 60.f);
    if (!victimRef) goneAt = engine.time().time();
  }
  ASSERT_GE(goneAt, 0) << "the destroy was dropped with its caller";
  EXPECT_GE(goneAt - requestedAt, 0.5 - 1e-6);
  // Gone no later than the first frame at or past the due time, so the overshoot stays under one
  // frame of 1/60 s.
  EXPECT_LT(goneAt - requestedAt, 0.5 + 1 / 60.0 - 1e-6) << "in the frame it became due";
  const auto l = Take();
  EXPECT_EQ(std::count(l.begin(), l.end(), "victim.OnDestroyed"), 1);
  EXPECT_LT(std::find(l.begin(), l.end(), "caller.OnDestroyed"), std::find(l.begin(), l.end(), "victim.OnDestroyed"));
}

TEST_F(Lifecycle, TimedDestroysDueInTheSameFrameGoInTheOrderAsked) {
  auto victim = [&](const char* name) -> SceneObject& {
    SceneObject& o = engine.CreateObject(name);
    o.Add<Probe>(name);
    return o;
  };
  engine.Destroy(victim("a"), 0.5f);
  engine.Destroy(victim("early"), 0.2f);
  engine.Step(1 / 60.f);
  // Asked later for a little less: due before "a", but within the same frame.
  engine.Destroy(victim("b"), 0.5f - 1 / 60.f - 0.005f);
  Take();
  for (int i = 0; i < 40; ++i) engine.Step(1 / 60.f);
  std::vector<std::string> destroyed;
  for (const std::string& line : Take())
    if (line.ends_with(".OnDestroyed")) destroyed.push_back(line);
  // Due times decide the frame, and the order of asking decides within it: "early" went in an
  // earlier frame, while "a" precedes "b" although "b" was due 0.005 s sooner.
  EXPECT_EQ(destroyed, (std::vector<std::string>{"early.OnDestroyed", "a.OnDestroyed", "b.OnDestroyed"}));
}

TEST_F(Lifecycle, CopiesAreDeepAndReferencesPointIntoTheCopy) {
  struct Linked : Copyable<Linked> {
    Ref<SceneObject> target;
    // Gives the copied component a chance to swap its reference to the original's child for the
    // matching object in the copy.
    void RemapReferences(const CopyMap& map) override { map.Remap(target); }
  };
  SceneObject& original = engine.CreateObject("dot");
  SceneObject& inner = engine.CreateObject("inner", &original);
  original.Add<Linked>().target = inner;
  original.SetAnchoredPosition({3, 4});
  SceneObject& parent = engine.CreateObject("parent");
  parent.SetAnchoredPosition({1, 1});
  SceneObject& copy = engine.Copy(original, &parent);
  EXPECT_EQ(copy.name(), "dot");
  ASSERT_EQ(copy.childCount(), 1u);
  EXPECT_EQ(copy.Get<Linked>()->target.get(), &copy.Child(0));
  // The copy keeps the original's world position, so under a parent at (1, 1) its anchored x
  // becomes 3 - 1 = 2.
  EXPECT_NEAR(copy.position().x, 3, 1e-5);
  EXPECT_NEAR(copy.position().y, 4, 1e-5);
  EXPECT_NEAR(copy.anchoredPosition().x, 2, 1e-5);
}

TEST_F(Lifecycle, SearchesSkipInactiveObjectsUnlessAsked) {
  SceneObject& root = engine.CreateObject("root");
  engine.CreateObject("on", &root).Add<Probe>("on");
  SceneObject& off = engine.CreateObject("off", &root);
  off.Add<Probe>("off");
  off.SetActive(false);
  // Active by its own flag but not in the tree, since its parent is off; the searches go by the
  // latter.
  engine.CreateObject("deep", &off).Add<Probe>("deep");
  EXPECT_EQ(root.GetInChildren<Probe>().size(), 1u);
  EXPECT_EQ(root.GetInChildren<Probe>(true).size(), 3u);
  EXPECT_EQ(engine.Find("deep"), nullptr);
  EXPECT_EQ(engine.Find("on"), &root.Child(0));
  // Neither "deep" nor "off" is active in the tree and root has no Probe, so nothing is found
  // until inactive objects are asked for.
  EXPECT_EQ(off.Child(0).GetInParents<Probe>(), nullptr);
  EXPECT_NE(off.Child(0).GetInParents<Probe>(true), nullptr);
}

TEST_F(Lifecycle, SiblingOrderAndChildLookup) {
  SceneObject& root = engine.CreateObject("root");
  for (const char* n : {"a", "b", "c"}) engine.CreateObject(n, &root);
  root.Child(2).SetSiblingIndex(1);   // a c b
  root.Child(2).SetAsFirstSibling();  // b a c
  EXPECT_EQ(root.Child(0).name(), "b");
  EXPECT_EQ(root.Child(1).name(), "a");
  EXPECT_EQ(root.FindChild("c"), &root.Child(2));
  engine.CreateObject("x", root.FindChild("a"));
  // A slash descends one level per name, starting below root, whereas Path() includes root's own
  // name.
  EXPECT_EQ(root.FindChild("a/x")->Path(), "root/a/x");
  EXPECT_EQ(root.FindChild("missing"), nullptr);
}

TEST_F(Lifecycle, RemovingManySiblingsInOneFrameKeepsTheOrderOfTheRest) {
  SceneObject& group = engine.CreateObject("group");
  std::vector<std::string> expected;
  for (int i = 0; i < 300; ++i) engine.CreateObject(std::to_string(i), &group);
  group.Child(299).SetAsFirstSibling();  // every other child moves one place up
  for (const auto& child : group.children()) expected.push_back(child->name());
  // Every third child goes, asked from both ends towards the middle, one of them timed.
  std::vector<SceneObject*> doomed;
  // Indices 0, 3, ... 297 of 300 children: 100 objects to go and 200 to stay.
  for (std::size_t i = 0; i < group.childCount(); i += 3) doomed.push_back(&group.Child(i));
  // The pairs run from (0, 99) to (49, 50). At the last one hi equals 100 / 2, so that object gets
  // the 0.001 s delay, which is still over within the single step below.
  for (std::size_t lo = 0, hi = doomed.size() - 1; lo <= hi; ++lo, --hi) {
    engine.Destroy(*doomed[lo]);
    if (hi != lo) engine.Destroy(*doomed[hi], hi == doomed.size() / 2 ? 0.001f : 0.0f);
  }
  // The doomed objects can still be read here because destruction waits for the end of the frame;
  // after the step these pointers dangle.
  for (SceneObject* o : doomed) std::erase(expected, o->name());
  engine.Step(1 / 60.f);
  ASSERT_EQ(group.childCount(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(group.Child(i).name(), expected[i]) << i;
    // The index a child reports must match its real place, also for those that moved down to fill
    // gaps.
    EXPECT_EQ(group.Child(i).siblingIndex(), static_cast<int>(i));
  }
}

// Logs its ticks; the test turns them off and on.
class Sleeper : public Component {
 public:
  explicit Sleeper(std::vector<std::string>* log, std::string label) : log_(log), label_(std::move(label)) {}
  std::function<void()> onTick;
  void Tick() override {
    // Logged before the callback, so a component woken by it appears after this one.
    log_->push_back(label_);
    if (onTick) onTick();
  }
  using Component::SetTicking;

 private:
  std::vector<std::string>* log_;
  std::string label_;
};

TEST_F(Lifecycle, AComponentThatTurnsItsTickOffKeepsItsPlaceInTheTickOrder) {
  Sleeper& a = engine.CreateObject("a").Add<Sleeper>(&log, "a");
  Sleeper& b = engine.CreateObject("b").Add<Sleeper>(&log, "b");
  Sleeper& c = engine.CreateObject("c").Add<Sleeper>(&log, "c");
  engine.Step(1 / 60.f);
  b.SetTicking(false);
  engine.Step(1 / 60.f);
  // Woken by a tick before its place: it ticks this frame, in its place.
  a.onTick = [&] { b.SetTicking(true); };
  engine.Step(1 / 60.f);
  // Without this, a would wake b again on its next tick and hide what the following case tests.
  a.onTick = nullptr;
  b.SetTicking(false);
  // Woken by a tick after its place: from the next frame on.
  c.onTick = [&] { b.SetTicking(true); };
  engine.Step(1 / 60.f);
  c.onTick = nullptr;
  engine.Step(1 / 60.f);
  // Turned off while disabled, it stays off when enabled again.
  b.SetEnabled(false);
  b.SetTicking(false);
  b.SetEnabled(true);
  engine.Step(1 / 60.f);
  // Frame by frame: a b c, then a c with b asleep, a b c as a wakes it, a c as c wakes it too
  // late, a b c, and a c after the disabled spell.
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"a", "b", "c", "a", "c", "a", "b", "c", "a", "c", "a", "b", "c", "a", "c"}));
}

TEST_F(Lifecycle, ScenesReplaceEverythingButKeptObjects) {
  engine.RegisterScene(0, [](Engine& e) {
    SceneObject& keep = e.CreateObject("receiver");
    keep.Add<Probe>("receiver");
    // Exempts this object from the clearing that loading scene 1 brings; "splash" has no such
    // mark.
    e.KeepAcrossLoads(keep);
    e.CreateObject("splash").Add<Probe>("splash");
  });
  engine.RegisterScene(1, [](Engine& e) { e.CreateObject("game").Add<Probe>("game"); });
  engine.LoadSceneNow(0);
  // Only a request: the switch happens during the next step, unlike LoadSceneNow above.
  engine.LoadScene(1);
  Take();
  engine.Step(1 / 60.f);
  EXPECT_NE(engine.Find("receiver"), nullptr);
  EXPECT_EQ(engine.Find("splash"), nullptr);
  EXPECT_NE(engine.Find("game"), nullptr);
  EXPECT_EQ(engine.currentScene(), 1);
}

TEST_F(Lifecycle, TemplatesInstantiateUnderAParentWithHooksAfterTheBuild) {
  engine.RegisterTemplate("Hair/Hair3", [](SceneObject& root) {
    root.Add<Probe>("hair");
    root.engine().CreateObject("group", &root);
  });
  SceneObject& head = engine.CreateObject("head");
  SceneObject* hair = engine.Instantiate("Hair/Hair3", &head);
  ASSERT_NE(hair, nullptr);
  // The instance is named after the last part of the template path, and keeps the full path
  // separately.
  EXPECT_EQ(hair->name(), "Hair3");
  EXPECT_EQ(hair->parent(), &head);
  EXPECT_EQ(hair->templatePath(), "Hair/Hair3");
  EXPECT_EQ(Take(), (std::vector<std::string>{"hair.OnCreate", "hair.OnActivate"}));
  // A path nobody registered yields null and not an empty object.
  EXPECT_EQ(engine.Instantiate("Hair/Hair99", &head), nullptr);
}

TEST(MainThreadQueueTest, WorkPostedFromOtherThreadsRunsInOrderOnTheMainThread) {
  Engine engine;
  std::vector<int> seen;
  std::thread worker([&] {
    // Captures i by value, as the loop variable has moved on by the time the work runs. Only the
    // main thread touches seen.
    for (int i = 0; i < 100; ++i) engine.mainThread().Post([&seen, i] { seen.push_back(i); });
  });
  // After the join all 100 jobs are queued, so a single step must run the lot.
  worker.join();
  EXPECT_TRUE(seen.empty());
  engine.Step(1 / 60.f);
  ASSERT_EQ(seen.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
}

}  // namespace

// A change to a child list that a broadcast walks is refused for as long as
// the broadcast runs, its callbacks included, and so is moving the object it
// started from (a root or not).
struct TreeEdit {
  // Also serves as the test's name suffix, so it has to be unique and made of letters, digits or
  // underscores.
  const char* name;
  std::function<void(Engine&, SceneObject& root, SceneObject& child)> edit;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in TreeEdit's own namespace;
// without it a failure would print raw bytes.
void PrintTo(const TreeEdit& c, std::ostream* os) { *os << c.name; }

class WalkGuardDeathTest : public ::testing::TestWithParam<TreeEdit> {};

TEST_P(WalkGuardDeathTest, ATreeChangeInsideABroadcastAsserts) {
#ifdef NDEBUG
  GTEST_SKIP() << "asserts are compiled out";
#endif
  // Makes the child process start the test binary anew and run this test up to the death
  // statement, which is sturdier than a bare fork when threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const TreeEdit& c = GetParam();
  // The engine is built inside the statement, so it lives and dies in the child process; the text
  // must match what the assertion prints to stderr.
  EXPECT_DEATH(
      {
        Engine engine;
        SceneObject& root = engine.CreateObject("root");
        SceneObject& child = engine.CreateObject("child", &root);
        child.Add<Probe>("child");
        engine.CreateObject("second", &root);
        root.Broadcast<Probe>([&](Probe&) { c.edit(engine, root, child); });
      },
      "walks it");
}

// The edits cover the lists being walked, root's and the child's, and the place of the starting
// object itself. The final lambda turns each name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Edits, WalkGuardDeathTest,
    ::testing::Values(
        TreeEdit{"CreateUnderAWalkedChild",
                 [](Engine& e, SceneObject&, SceneObject& child) { e.CreateObject("new", &child); }},
        TreeEdit{"CreateUnderTheRoot",
                 [](Engine& e, SceneObject& root, SceneObject&) { e.CreateObject("new", &root); }},
        TreeEdit{"ReparentAWalkedChild", [](Engine&, SceneObject&, SceneObject& child) { child.SetParent(nullptr); }},
        TreeEdit{"ReorderTheRootsChildren",
                 [](Engine&, SceneObject&, SceneObject& child) { child.SetAsLastSibling(); }},
        TreeEdit{"MoveTheWalkedRoot",
                 [](Engine& e, SceneObject& root, SceneObject&) { root.SetParent(&e.CreateObject("elsewhere")); }}),
    [](const ::testing::TestParamInfo<TreeEdit>& param) { return param.param.name; });

// An engine-wide broadcast holds the root list too.
TEST(WalkGuardDeathTest, ANewRootInsideAnEngineBroadcastAsserts) {
#ifdef NDEBUG
  GTEST_SKIP() << "asserts are compiled out";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Engine engine;
  engine.CreateObject("a").Add<Probe>("a");
  engine.CreateObject("b").Add<Probe>("b");
  int heard = 0;
  // A broadcast without edits comes first, to show that both roots are reached and that the guard
  // stays quiet.
  engine.Broadcast<Probe>([&](Probe&) { ++heard; });
  EXPECT_EQ(heard, 2);
  EXPECT_DEATH(engine.Broadcast<Probe>([&](Probe&) { engine.CreateObject("new"); }), "walks it");
}
