#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Log.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/PhysicsWorld2D.h"

namespace engine {
namespace {

constexpr float kDt = 1.0f / 60;

// Records the contacts its object hears, as "<receiver> <- <other>".
struct Recorder : Component {
  std::vector<std::string>* log = nullptr;
  bool cutOnContact = false;  // disables its own collider, as a cut hair dot does
  void OnContact(Component& other) override {
    log->push_back(object().name() + " <- " + other.object().name());
    if (cutOnContact) object().Require<CircleCollider2D>().SetEnabled(false);
  }
};

// A row of dots (radius 0.1) at x = 0..count-1 on y = 0, under one parent,
// and a clipper (radius 0.1) that the test moves between frames.
struct Scene {
  Engine engine;
  PhysicsWorld2D& world = engine.EmplaceSystem<PhysicsWorld2D>();
  std::vector<std::string> heard;
  SceneObject& hair = engine.CreateObject("Hair");
  std::vector<SceneObject*> dots;
  SceneObject* clipper = nullptr;

  explicit Scene(int count, Vec2 clipperAt = {-1, 0}, bool cut = false) {
    for (int i = 0; i < count; ++i) AddDot("Dot" + std::to_string(i), {static_cast<float>(i), 0}, cut);
    clipper = &engine.CreateObject("Clipper");
    clipper->SetPosition(Vec3(clipperAt));
    auto& c = clipper->Add<CircleCollider2D>();
    c.radius = 0.1f;
    c.mover = true;
    clipper->Add<Recorder>().log = &heard;
  }
  SceneObject& AddDot(std::string name, Vec2 at, bool cut = false) {
    Engine::BuildScope build(engine);  // fields first, then the hooks
    SceneObject& dot = engine.CreateObject(std::move(name), &hair);
    dot.SetPosition(Vec3(at));
    dot.Add<CircleCollider2D>().radius = 0.1f;
    auto& r = dot.Add<Recorder>();
    r.log = &heard;
    r.cutOnContact = cut;
    dots.push_back(&dot);
    return dot;
  }
  CircleCollider2D& clip() { return clipper->Require<CircleCollider2D>(); }
  void MoveTo(Vec2 p) { clipper->SetPosition(Vec3(p)); }
  std::vector<std::string> Frame() {
    heard.clear();
    engine.Step(kDt);
    return heard;
  }
};

using Lines = std::vector<std::string>;

TEST(PhysicsWorld2D, FastStrokeReportsEveryDotOnItsPathOnceInOrder) {
  for (bool cut : {false, true}) {
    Scene s(6, {-1, 0}, cut);
    s.AddDot("Aside", {2.5f, 0.3f}, cut);  // near the path, not on it
    EXPECT_EQ(s.Frame(), Lines{});
    s.MoveTo({10, 0});  // one frame across every dot: no position overlaps any
    Lines expected;
    for (int i = 0; i < 6; ++i) {
      expected.push_back("Clipper <- Dot" + std::to_string(i));
      expected.push_back("Dot" + std::to_string(i) + " <- Clipper");
    }
    EXPECT_EQ(s.Frame(), expected) << "cut " << cut;
    // Straight back: met in two steps running, so no contact begins again.
    s.MoveTo({-1, 0.02f});
    EXPECT_EQ(s.Frame(), Lines{}) << "cut " << cut;
    EXPECT_EQ(s.Frame(), Lines{}) << "standing off the row";
    s.MoveTo({10, 0});  // a new stroke meets the uncut dots anew
    EXPECT_EQ(s.Frame().size(), cut ? 0u : 12u) << "cut " << cut;
  }
}

TEST(PhysicsWorld2D, TeleportReportsOnlyWhereItLands) {
  struct Case {
    const char* what;
    std::function<void(Scene&)> jump;  // moves the clipper from x = -1 to x = 3
  };
  const Case cases[] = {
      {"explicit teleport",
       [](Scene& s) {
         s.MoveTo({3, 0});
         s.clip().Teleported();
       }},
      {"teleport marked before the move",
       [](Scene& s) {
         s.clip().Teleported();
         s.MoveTo({3, 0});
       }},
      {"object re-activated",
       [](Scene& s) {
         s.clipper->SetActive(false);
         s.MoveTo({3, 0});
         s.clipper->SetActive(true);
       }},
      {"collider re-enabled",
       [](Scene& s) {
         s.clip().SetEnabled(false);
         s.MoveTo({3, 0});
         s.clip().SetEnabled(true);
       }},
      {"inactive for a frame",
       [](Scene& s) {
         s.clipper->SetActive(false);
         s.Frame();
         s.MoveTo({3, 0});
         s.clipper->SetActive(true);
       }},
  };
  for (const Case& c : cases) {
    Scene s(5);
    s.Frame();
    c.jump(s);
    EXPECT_EQ(s.Frame(), (Lines{"Clipper <- Dot3", "Dot3 <- Clipper"})) << c.what;
    s.MoveTo({4.5f, 0});  // the next move is swept again
    EXPECT_EQ(s.Frame(), (Lines{"Clipper <- Dot4", "Dot4 <- Clipper"})) << c.what;
  }
}

TEST(PhysicsWorld2D, DisabledOrInactiveColliderReportsNothing) {
  struct Case {
    const char* what;
    std::function<void(Scene&)> off;
  };
  const Case cases[] = {
      {"clipper collider disabled", [](Scene& s) { s.clip().SetEnabled(false); }},
      {"clipper object inactive", [](Scene& s) { s.clipper->SetActive(false); }},
      {"dot colliders disabled",
       [](Scene& s) {
         for (auto* d : s.dots) d->Require<CircleCollider2D>().SetEnabled(false);
       }},
      {"dots' parent inactive", [](Scene& s) { s.hair.SetActive(false); }},
  };
  for (const Case& c : cases) {
    Scene s(4, {0, 0});
    s.Frame();
    c.off(s);
    s.MoveTo({3, 0});
    EXPECT_EQ(s.Frame(), Lines{}) << c.what;
    EXPECT_EQ(s.world.OverlapCount(), 0u) << c.what;
  }
}

TEST(PhysicsWorld2D, PersistingContactDoesNotRefire) {
  Scene s(1, {0, 0});
  EXPECT_EQ(s.Frame(), (Lines{"Clipper <- Dot0", "Dot0 <- Clipper"}));
  for (float x : {0.05f, 0.1f, 0.15f, 0.0f}) {  // wiggling while still touching
    s.MoveTo({x, 0});
    EXPECT_EQ(s.Frame(), Lines{}) << x;
  }
  EXPECT_EQ(s.world.OverlapCount(), 1u);
}

TEST(PhysicsWorld2D, ReenablingAfterDisableBeginsAgain) {
  struct Case {
    const char* what;
    std::function<CircleCollider2D&(Scene&)> collider;
    bool sameFrame;  // off and on again between two steps
  };
  const Case cases[] = {
      {"dot, a frame off", [](Scene& s) -> CircleCollider2D& { return s.dots[0]->Require<CircleCollider2D>(); }, false},
      {"dot, off and on at once", [](Scene& s) -> CircleCollider2D& { return s.dots[0]->Require<CircleCollider2D>(); },
       true},
      {"clipper, a frame off", [](Scene& s) -> CircleCollider2D& { return s.clip(); }, false},
  };
  for (const Case& c : cases) {
    Scene s(1, {0, 0});
    s.Frame();
    c.collider(s).SetEnabled(false);
    if (!c.sameFrame) {
      EXPECT_EQ(s.Frame(), Lines{}) << c.what;
    }
    c.collider(s).SetEnabled(true);
    EXPECT_EQ(s.Frame(), (Lines{"Clipper <- Dot0", "Dot0 <- Clipper"})) << c.what;
  }
}

TEST(PhysicsWorld2D, DestroyedColliderEndsItsContacts) {
  Scene s(2, {0, 0});
  s.Frame();
  ASSERT_EQ(s.world.OverlapCount(), 1u);
  s.engine.Destroy(*s.dots[0]);  // mid-contact; gone at the end of the next frame
  EXPECT_EQ(s.Frame(), Lines{});
  EXPECT_EQ(s.world.ColliderCount(), 2u);
  EXPECT_EQ(s.world.OverlapCount(), 0u);
  s.AddDot("NewDot", {0, 0});  // a new dot in the same place is a new contact
  EXPECT_EQ(s.Frame(), (Lines{"Clipper <- NewDot", "NewDot <- Clipper"}));

  s.engine.Destroy(*s.clipper);
  s.Frame();
  EXPECT_EQ(s.world.ColliderCount(), 2u);
  EXPECT_EQ(s.world.OverlapCount(), 0u);
}

TEST(PhysicsWorld2D, DotsFollowTheirMovingAncestor) {
  Scene s(3, {10, 0});  // the clipper rests beside the row
  s.Frame();
  s.hair.SetPosition({8, 0});  // the row slides in: Dot2 lands under the clipper
  EXPECT_EQ(s.Frame(), (Lines{"Clipper <- Dot2", "Dot2 <- Clipper"}));
  s.hair.SetLocalScale({2, 2, 1});  // scaled about the parent: Dot1 to x=10, radius 0.2
  EXPECT_EQ(s.Frame(), (Lines{"Clipper <- Dot1", "Dot1 <- Clipper"}));
}

TEST(PhysicsWorld2D, BadCircleIsLoggedAndDetectsNothing) {
  struct Case {
    const char* what;
    float radius;
    Vec2 at;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {{"negative radius", -1, {3, 0}},
                        {"radius not a number", nan, {3, 0}},
                        {"position not a number", 0.1f, {nan, 0}},
                        {"position out of all reach", 0.1f, {3e30f, 0}}};
  for (const Case& c : cases) {
    log::Capture capture;
    Scene s(4, {-1, 0});
    s.clip().radius = c.radius;
    s.MoveTo(c.at);
    EXPECT_EQ(s.Frame(), Lines{}) << c.what;
    EXPECT_TRUE(capture.Contains("CircleCollider2D on 'Clipper'")) << c.what;
    s.clip().radius = 0.1f;  // fixed: it starts where it is, like a teleport
    s.MoveTo({3, 0});
    EXPECT_EQ(s.Frame(), (Lines{"Clipper <- Dot3", "Dot3 <- Clipper"})) << c.what;
  }
}

// A dot made in a frame tick under the resting clipper starts before it hears its first contact.
TEST(PhysicsWorld2D, ADotMadeInAFrameTickStartsBeforeItsFirstContact) {
  struct StartNote : Component {
    std::vector<std::string>* log = nullptr;
    void BeforeFirstTick() override { log->push_back(object().name() + " starts"); }
  };
  struct Spawner : Component {
    std::function<void()> spawn;
    void Tick() override {
      if (spawn) std::exchange(spawn, nullptr)();
    }
  };
  Scene s(0, {0, 0});
  s.clipper->Add<Spawner>().spawn = [&s] { s.AddDot("NewDot", {0, 0}).Add<StartNote>().log = &s.heard; };
  EXPECT_EQ(s.Frame(), Lines{});
  EXPECT_EQ(s.Frame(), (Lines{"NewDot starts", "Clipper <- NewDot", "NewDot <- Clipper"}));
}

}  // namespace
}  // namespace engine
