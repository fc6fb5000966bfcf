// One trigger step with 1,500 circle triggers and one mover on a stroke:
// our grid (bare, and inside the engine with scene objects) against a plain
// loop over every circle and against Box2D 2.4 with one sensor body per dot.
// All four run the same layout and path, and must report the same contact
// begins on one pass of the stroke before anything is timed.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics2d/TriggerSpace.h"

// Counts heap allocations, to show a warm step makes none.
static std::size_t gAllocations = 0;
__attribute__((noinline)) void* operator new(std::size_t n) {
  ++gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using engine::Circle;
using engine::Vec2;

constexpr int kDots = 1500;
constexpr int kPathSteps = 240;
// World units of the game camera (10 high): a dot of ~8 layout units and a
// clipper of ~30, on a head ~3.4 world units across.
constexpr float kDotRadius = 0.04f;
constexpr float kMoverRadius = 0.15f;

using Begins = std::vector<std::vector<int>>;  // per path step, dot indices in order

struct Layout {
  std::vector<Circle> dots;
  std::vector<Vec2> path;
};

// True when the swept stroke meets the dot but no sampled position overlaps
// it: a dot that discrete sensors (Box2D's) miss between two steps.
bool OnlyTheSweepMeets(const Layout& l, const Circle& dot) {
  float r = kMoverRadius + dot.radius;
  bool swept = false;
  for (std::size_t k = 0; k < l.path.size(); ++k) {
    if ((l.path[k] - dot.center).SqrLength() <= r * r) return false;
    if (k > 0 && engine::SweepTouch(l.path[k - 1], l.path[k], dot.center, r) >= 0) swept = true;
  }
  return swept;
}

int gMovedOffPath = 0;

// Dots scattered inside an ellipse (a head of hair); the stroke is a zigzag
// across it, about 0.04 units per step (a finger at ~2.4 units/s). Dots that
// only a sweep meets are drawn again elsewhere, so every peer can see the same
// contacts.
const Layout& TheLayout() {
  static const Layout layout = [] {
    Layout l;
    for (int k = 0; k < kPathSteps; ++k) {
      float t = static_cast<float>(k) / (kPathSteps - 1);
      l.path.push_back({-1.6f + 3.2f * t, 1.0f + 1.1f * std::sin(t * 6.2831853f * 2)});
    }
    std::mt19937 rng(1500);
    std::uniform_real_distribution<float> u(-1, 1);
    while (static_cast<int>(l.dots.size()) < kDots) {
      Circle dot{{u(rng) * 1.7f, u(rng) * 1.4f + 1.0f}, kDotRadius};
      float ex = dot.center.x / 1.7f, ey = (dot.center.y - 1.0f) / 1.4f;
      if (ex * ex + ey * ey > 1) continue;
      if (OnlyTheSweepMeets(l, dot)) {
        ++gMovedOffPath;
        continue;
      }
      l.dots.push_back(dot);
    }
    return l;
  }();
  return layout;
}

// --- ours, bare ---------------------------------------------------------------
struct Ours {
  engine::TriggerSpace space;
  engine::TriggerSpace::Slot mover;
  std::map<std::uint32_t, int> dotOfSlot;
  std::size_t k = 0;
  explicit Ours(const Layout& l) {
    for (int i = 0; i < static_cast<int>(l.dots.size()); ++i) dotOfSlot[space.Add(l.dots[i], false)] = i;
    mover = space.Add({l.path[0], kMoverRadius}, true);
  }
  void Step(const Layout& l, std::vector<int>* out) {
    if (k == l.path.size()) {  // back to the start of the stroke: a new touch
      k = 0;
      space.Teleport(mover);
    }
    space.Place(mover, {l.path[k++], kMoverRadius});
    space.Step();
    if (out)
      for (auto& b : space.Begins()) out->push_back(dotOfSlot[b.other.slot]);
  }
};

// --- ours, inside the engine, dots as scene objects under one parent ----------
std::vector<int>* gEngineBegins = nullptr;  // where the dots' hooks write, if anywhere
struct Counter : engine::Component {
  int index = 0;
  void OnTriggerEnter(engine::Component&) override {
    if (gEngineBegins) gEngineBegins->push_back(index);
  }
};
struct OursInEngine {
  engine::Engine eng;
  engine::PhysicsWorld2D& world = eng.EmplaceSystem<engine::PhysicsWorld2D>();
  engine::SceneObject* clipper = nullptr;
  std::size_t k = 0;
  explicit OursInEngine(const Layout& l) {
    engine::Engine::BuildScope build(eng);
    auto& hair = eng.CreateObject("Hair");
    for (int i = 0; i < static_cast<int>(l.dots.size()); ++i) {
      auto& dot = eng.CreateObject("Dot", &hair);
      dot.SetPosition(engine::Vec3(l.dots[i].center));
      dot.Add<engine::CircleCollider2D>().radius = l.dots[i].radius;
      dot.Add<Counter>().index = i;
    }
    clipper = &eng.CreateObject("Clipper");
    clipper->SetPosition(engine::Vec3(l.path[0]));
    auto& m = clipper->Add<engine::CircleCollider2D>();
    m.radius = kMoverRadius;
    m.mover = true;
  }
  void Step(const Layout& l, std::vector<int>* out) {
    gEngineBegins = out;
    bool wrap = k == l.path.size();
    if (wrap) k = 0;
    clipper->SetPosition(engine::Vec3(l.path[k++]));
    if (wrap) clipper->Require<engine::CircleCollider2D>().Teleported();
    world.Step();
  }
};

// --- a plain loop: every dot against the swept mover, every step --------------
struct PlainLoop {
  std::vector<char> touching;
  Vec2 previous;
  bool teleport = true;
  std::size_t k = 0;
  explicit PlainLoop(const Layout& l) : touching(l.dots.size(), 0) {}
  void Step(const Layout& l, std::vector<int>* out) {
    if (k == l.path.size()) {
      k = 0;
      teleport = true;
    }
    Vec2 now = l.path[k++];
    Vec2 from = teleport ? now : previous;
    for (std::size_t i = 0; i < l.dots.size(); ++i) {
      bool hit = engine::SweepTouch(from, now, l.dots[i].center, kMoverRadius + l.dots[i].radius) >= 0;
      if (hit && !touching[i] && out) out->push_back(static_cast<int>(i));
      touching[i] = hit;
    }
    previous = now;
    teleport = false;
  }
};

// --- Box2D 2.4: a static sensor body per dot, a non-sleeping dynamic mover -----
struct Box2D : b2ContactListener {
  b2World world{b2Vec2(0, 0)};
  b2Body* mover = nullptr;
  std::vector<int>* out = nullptr;
  std::size_t k = 0;
  explicit Box2D(const Layout& l) {
    world.SetContactListener(this);
    b2CircleShape circle;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.isSensor = true;
    for (int i = 0; i < static_cast<int>(l.dots.size()); ++i) {
      b2BodyDef bd;
      bd.position.Set(l.dots[i].center.x, l.dots[i].center.y);
      bd.userData.pointer = static_cast<uintptr_t>(i + 1);
      circle.m_radius = l.dots[i].radius;
      world.CreateBody(&bd)->CreateFixture(&fd);
    }
    b2BodyDef md;
    md.type = b2_dynamicBody;
    md.allowSleep = false;  // a sleeping mover reports no sensor contacts
    md.gravityScale = 0;
    md.position.Set(l.path[0].x, l.path[0].y);
    mover = world.CreateBody(&md);
    circle.m_radius = kMoverRadius;
    mover->CreateFixture(&fd);
  }
  void BeginContact(b2Contact* c) override {
    if (!out) return;
    uintptr_t a = c->GetFixtureA()->GetBody()->GetUserData().pointer;
    uintptr_t b = c->GetFixtureB()->GetBody()->GetUserData().pointer;
    out->push_back(static_cast<int>((a ? a : b) - 1));
  }
  void Step(const Layout& l, std::vector<int>* o) {
    out = o;
    if (k == l.path.size()) k = 0;
    Vec2 p = l.path[k++];
    mover->SetTransform(b2Vec2(p.x, p.y), 0);
    world.Step(1.0f / 60, 1, 1);
  }
};

// One pass of the stroke, begins per step, sorted within a step (the peers
// report in their own orders).
template <class Impl>
Begins OnePass(Impl& impl) {
  const Layout& l = TheLayout();
  Begins all(l.path.size());
  for (auto& step : all) {
    impl.Step(l, &step);
    std::sort(step.begin(), step.end());
  }
  return all;
}

int Total(const Begins& b) {
  int n = 0;
  for (auto& s : b) n += static_cast<int>(s.size());
  return n;
}

void CheckSameContacts() {
  const Layout& l = TheLayout();
  Ours ours(l);
  OursInEngine inEngine(l);
  PlainLoop loop(l);
  Box2D box(l);
  Begins reference = OnePass(ours);
  struct Peer {
    const char* name;
    Begins begins;
  };
  Peer peers[] = {{"engine", OnePass(inEngine)}, {"plain loop", OnePass(loop)}, {"Box2D", OnePass(box)}};
  for (auto& p : peers) {
    if (p.begins == reference) continue;
    for (std::size_t k = 0; k < reference.size(); ++k)
      if (p.begins[k] != reference[k])
        std::fprintf(stderr, "step %zu: grid %zu begins, %s %zu\n", k, reference[k].size(), p.name, p.begins[k].size());
    std::fprintf(stderr, "contacts differ between the grid and %s; nothing is timed\n", p.name);
    std::exit(1);
  }
  std::printf("same contacts on one pass: %d begins over %zu steps, %d dots\n", Total(reference), reference.size(),
              kDots);
  // Warm passes (the first above) leave every buffer at its size: none allocates.
  for (std::size_t k = 0; k < reference.size(); ++k) ours.Step(TheLayout(), nullptr);
  std::size_t before = gAllocations;
  for (std::size_t k = 0; k < 2 * reference.size(); ++k) {
    ours.Step(TheLayout(), nullptr);
    inEngine.Step(TheLayout(), nullptr);
  }
  std::printf("heap allocations in %zu warm steps of the grid and the engine: %zu\n", 4 * reference.size(),
              gAllocations - before);
  std::printf("(%d dots that only a swept test meets were drawn again off the path: Box2D's sensors miss them)\n",
              gMovedOffPath);
}

template <class Impl>
void Run(benchmark::State& state) {
  const Layout& l = TheLayout();
  Impl impl(l);
  for (auto _ : state) impl.Step(l, nullptr);
  state.SetItemsProcessed(state.iterations());
}

void BM_Grid(benchmark::State& s) { Run<Ours>(s); }
void BM_GridInEngine(benchmark::State& s) { Run<OursInEngine>(s); }
void BM_PlainLoop(benchmark::State& s) { Run<PlainLoop>(s); }
void BM_Box2D(benchmark::State& s) { Run<Box2D>(s); }
BENCHMARK(BM_Grid);
BENCHMARK(BM_GridInEngine);
BENCHMARK(BM_PlainLoop);
BENCHMARK(BM_Box2D);

}  // namespace

int main(int argc, char** argv) {
  CheckSameContacts();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RatioReporter reporter(bench::RatioReporter::Clock::Cpu);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("BM_Box2D", "BM_Grid");
  reporter.PrintRatio("BM_PlainLoop", "BM_Grid");
  reporter.PrintRatio("BM_Box2D", "BM_GridInEngine");
  reporter.PrintRatio("BM_PlainLoop", "BM_GridInEngine");
  benchmark::Shutdown();
  return 0;
}
