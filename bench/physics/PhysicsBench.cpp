// One trigger step with 1,500 circle triggers and one mover on a stroke: our
// grid (bare, and inside the engine with scene objects) against a plain loop
// over every circle, the same loop tuned (a swept box rejects most dots
// before the test; the dots touching are a short sorted list), Box2D 2.4's
// broad-phase tree alone (the swept box queried in a world scaled by 10, the
// same narrow test on what it returns), and Box2D 2.4 whole in three set-ups:
//   - one static sensor body per dot (its slowest form);
//   - one static body holding every dot as a sensor fixture;
//   - the same, in a world scaled by 10, so that the dots are about 0.4 m
//     and Box2D's fixed margins (made for objects of about a metre) suit them.
// Each runs a slow stroke (a finger at about 460 px/s on the 1080 x 1920
// screen) and a fast one (about 2,300 px/s). The grid, the engine, both loops
// and the tree sweep the mover along its way and must report the same contact
// begins before anything is timed; Box2D's sensors only see where the mover
// is at each step, so the contacts each of its set-ups misses are counted and
// printed instead (the dots are not moved until it agrees).

#include <benchmark/benchmark.h>
#include <box2d/b2_dynamic_tree.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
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
// World units of the game camera (10 high, so 192 screen pixels a unit): a
// dot of ~8 layout units and a clipper of ~30, on a head ~3.4 units across.
constexpr float kDotRadius = 0.04f;
constexpr float kMoverRadius = 0.15f;
constexpr float kPixelsPerUnit = 1920 / 10.0f;
// Units per 1/60 s step of the two strokes.
constexpr float kSlowStep = 0.04f;  // ~460 px/s
constexpr float kFastStep = 0.2f;   // ~2,300 px/s

using Begins = std::vector<std::vector<int>>;  // per path step, dot indices in order
using Path = std::vector<Vec2>;

struct Layout {
  std::vector<Circle> dots;
  Path slow, fast;
};

// A zigzag across the head, walked in steps of `step` units.
Path Stroke(float step) {
  auto at = [](float t) { return Vec2{-1.6f + 3.2f * t, 1.0f + 1.1f * std::sin(t * 6.2831853f * 2)}; };
  Path path{at(0)};
  for (float t = 0; t < 1;) {
    // Advance t until the point is `step` away from the last one.
    float lo = t, hi = 1;
    for (int i = 0; i < 40; ++i) {
      const float mid = (lo + hi) / 2;
      ((at(mid) - path.back()).Length() < step ? lo : hi) = mid;
    }
    t = hi;
    path.push_back(at(t));
  }
  return path;
}

// Dots scattered inside an ellipse (a head of hair).
const Layout& TheLayout() {
  static const Layout layout = [] {
    Layout l;
    l.slow = Stroke(kSlowStep);
    l.fast = Stroke(kFastStep);
    std::mt19937 rng(1500);
    std::uniform_real_distribution<float> u(-1, 1);
    while (static_cast<int>(l.dots.size()) < kDots) {
      Circle dot{{u(rng) * 1.7f, u(rng) * 1.4f + 1.0f}, kDotRadius};
      const float ex = dot.center.x / 1.7f, ey = (dot.center.y - 1.0f) / 1.4f;
      if (ex * ex + ey * ey <= 1) l.dots.push_back(dot);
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
  Ours(const Layout& l, const Path& path) {
    for (int i = 0; i < static_cast<int>(l.dots.size()); ++i) dotOfSlot[space.Add(l.dots[i], false)] = i;
    mover = space.Add({path[0], kMoverRadius}, true);
  }
  void Step(const Path& path, std::vector<int>* out) {
    if (k == path.size()) {  // back to the start of the stroke: a new touch
      k = 0;
      space.Teleport(mover);
    }
    space.Place(mover, {path[k++], kMoverRadius});
    space.Step();
    if (out)
      for (auto& b : space.Begins()) out->push_back(dotOfSlot[b.other.slot]);
  }
};

// --- ours, inside the engine, dots as scene objects under one parent ----------
std::vector<int>* gEngineBegins = nullptr;  // where the dots' hooks write, if anywhere
struct Counter : engine::Component {
  int index = 0;
  void OnContact(engine::Component&) override {
    if (gEngineBegins) gEngineBegins->push_back(index);
  }
};
struct OursInEngine {
  engine::Engine eng;
  engine::PhysicsWorld2D& world = eng.EmplaceSystem<engine::PhysicsWorld2D>();
  engine::SceneObject* clipper = nullptr;
  std::size_t k = 0;
  OursInEngine(const Layout& l, const Path& path) {
    engine::Engine::BuildScope build(eng);
    auto& hair = eng.CreateObject("Hair");
    for (int i = 0; i < static_cast<int>(l.dots.size()); ++i) {
      auto& dot = eng.CreateObject("Dot", &hair);
      dot.SetPosition(engine::Vec3(l.dots[i].center));
      dot.Add<engine::CircleCollider2D>().radius = l.dots[i].radius;
      dot.Add<Counter>().index = i;
    }
    clipper = &eng.CreateObject("Clipper");
    clipper->SetPosition(engine::Vec3(path[0]));
    auto& m = clipper->Add<engine::CircleCollider2D>();
    m.radius = kMoverRadius;
    m.mover = true;
  }
  void Step(const Path& path, std::vector<int>* out) {
    gEngineBegins = out;
    const bool wrap = k == path.size();
    if (wrap) k = 0;
    clipper->SetPosition(engine::Vec3(path[k++]));
    if (wrap) clipper->Require<engine::CircleCollider2D>().Teleported();
    world.Step();
  }
};

// The mover's segment each step for the peers that sweep it themselves: from
// its last place to the path's next point; when the path starts over (a new
// touch) its new place alone.
struct Sweep {
  std::size_t k = 0;
  Vec2 previous;
  bool teleport = true;
  std::pair<Vec2, Vec2> Next(const Path& path) {
    if (k == path.size()) {
      k = 0;
      teleport = true;
    }
    const Vec2 now = path[k++];
    const Vec2 from = teleport ? now : previous;
    previous = now;
    teleport = false;
    return {from, now};
  }
};

// --- a plain loop: every dot against the swept mover, every step --------------
struct PlainLoop {
  const Layout& l;
  std::vector<char> touching;
  Sweep sweep;
  PlainLoop(const Layout& layout, const Path&) : l(layout), touching(layout.dots.size(), 0) {}
  void Step(const Path& path, std::vector<int>* out) {
    const auto [from, now] = sweep.Next(path);
    for (std::size_t i = 0; i < l.dots.size(); ++i) {
      const bool hit = engine::SweepTouch(from, now, l.dots[i].center, kMoverRadius + l.dots[i].radius) >= 0;
      if (hit && !touching[i] && out) out->push_back(static_cast<int>(i));
      touching[i] = hit;
    }
  }
};

// The dots in `hits` that are not in `touching` (both sorted): the contacts
// this step begins.
void AddBegins(const std::vector<int>& hits, const std::vector<int>& touching, std::vector<int>& out) {
  std::size_t j = 0;
  for (int h : hits) {
    while (j < touching.size() && touching[j] < h) ++j;
    if (j == touching.size() || touching[j] != h) out.push_back(h);
  }
}

// --- the plain loop tuned: the swept box rejects dots in one branch-free ----
// pass over their coordinates (laid out by axis, so that it vectorizes), the
// narrow test runs only on the few inside, and the dots touching are a short
// sorted list rather than a flag per dot
struct TunedLoop {
  const Layout& l;
  std::vector<float> xs, ys;
  std::vector<std::uint8_t> inside;  // padded to whole words of eight
  std::vector<int> touching, hits;
  Sweep sweep;
  TunedLoop(const Layout& layout, const Path&) : l(layout) {
    for (const Circle& d : l.dots) {
      xs.push_back(d.center.x);
      ys.push_back(d.center.y);
    }
    inside.assign((l.dots.size() + 7) / 8 * 8, 0);
  }
  void Step(const Path& path, std::vector<int>* out) {
    const auto [from, now] = sweep.Next(path);
    // Every dot has the same radius here: one reach for the box.
    const float reach = kMoverRadius + kDotRadius;
    const float x0 = std::min(from.x, now.x) - reach, x1 = std::max(from.x, now.x) + reach;
    const float y0 = std::min(from.y, now.y) - reach, y1 = std::max(from.y, now.y) + reach;
    const std::size_t n = xs.size();
    const float* x = xs.data();
    const float* y = ys.data();
    std::uint8_t* in = inside.data();
    for (std::size_t i = 0; i < n; ++i)
      in[i] = static_cast<std::uint8_t>((x[i] >= x0) & (x[i] <= x1) & (y[i] >= y0) & (y[i] <= y1));
    hits.clear();
    for (std::size_t w = 0; w < inside.size(); w += 8) {
      std::uint64_t word;
      std::memcpy(&word, in + w, 8);
      for (; word != 0; word &= word - 1) {
        const std::size_t i = w + static_cast<std::size_t>(__builtin_ctzll(word)) / 8;
        if (engine::SweepTouch(from, now, l.dots[i].center, kMoverRadius + l.dots[i].radius) >= 0)
          hits.push_back(static_cast<int>(i));
      }
    }
    if (out) AddBegins(hits, touching, *out);
    touching.swap(hits);
  }
};

// --- Box2D's broad-phase tree alone, in a world scaled by 10: the swept box --
// queried, the same narrow test on what it returns
struct Box2DTree {
  static constexpr float kScale = 10;
  const Layout& l;
  b2DynamicTree tree;
  std::vector<int> touching, hits;
  Sweep sweep;
  Vec2 from, now;  // this step's segment, for the query's callback
  Box2DTree(const Layout& layout, const Path&) : l(layout) {
    for (int i = 0; i < static_cast<int>(l.dots.size()); ++i) {
      const Circle& d = l.dots[i];
      b2AABB box;
      box.lowerBound.Set((d.center.x - d.radius) * kScale, (d.center.y - d.radius) * kScale);
      box.upperBound.Set((d.center.x + d.radius) * kScale, (d.center.y + d.radius) * kScale);
      tree.CreateProxy(box, reinterpret_cast<void*>(static_cast<std::uintptr_t>(i)));
    }
  }
  bool QueryCallback(int32 proxy) {
    const int i = static_cast<int>(reinterpret_cast<std::uintptr_t>(tree.GetUserData(proxy)));
    if (engine::SweepTouch(from, now, l.dots[i].center, kMoverRadius + l.dots[i].radius) >= 0) hits.push_back(i);
    return true;
  }
  void Step(const Path& path, std::vector<int>* out) {
    std::tie(from, now) = sweep.Next(path);
    b2AABB swept;
    swept.lowerBound.Set((std::min(from.x, now.x) - kMoverRadius) * kScale,
                         (std::min(from.y, now.y) - kMoverRadius) * kScale);
    swept.upperBound.Set((std::max(from.x, now.x) + kMoverRadius) * kScale,
                         (std::max(from.y, now.y) + kMoverRadius) * kScale);
    hits.clear();
    tree.Query(this, swept);
    std::sort(hits.begin(), hits.end());
    if (out) AddBegins(hits, touching, *out);
    touching.swap(hits);
  }
};

// --- Box2D 2.4: static sensors, a non-sleeping dynamic mover ------------------
// kBodies: one static body per dot; otherwise one static body with a fixture
// per dot. kScale: world units per game unit.
template <bool kBodies, int kScale>
struct Box2D : b2ContactListener {
  b2World world{b2Vec2(0, 0)};
  b2Body* mover = nullptr;
  std::vector<int>* out = nullptr;
  std::size_t k = 0;
  Box2D(const Layout& l, const Path& path) {
    world.SetContactListener(this);
    b2CircleShape circle;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.isSensor = true;
    b2Body* head = nullptr;
    if (!kBodies) head = world.CreateBody(new (&bodyDef_) b2BodyDef());
    for (int i = 0; i < static_cast<int>(l.dots.size()); ++i) {
      fd.userData.pointer = static_cast<uintptr_t>(i + 1);
      circle.m_radius = l.dots[i].radius * kScale;
      if (kBodies) {
        b2BodyDef bd;
        bd.position.Set(l.dots[i].center.x * kScale, l.dots[i].center.y * kScale);
        circle.m_p.SetZero();
        world.CreateBody(&bd)->CreateFixture(&fd);
      } else {
        circle.m_p.Set(l.dots[i].center.x * kScale, l.dots[i].center.y * kScale);
        head->CreateFixture(&fd);
      }
    }
    b2BodyDef md;
    md.type = b2_dynamicBody;
    md.allowSleep = false;  // a sleeping mover reports no sensor contacts
    md.gravityScale = 0;
    md.position.Set(path[0].x * kScale, path[0].y * kScale);
    mover = world.CreateBody(&md);
    circle.m_radius = kMoverRadius * kScale;
    circle.m_p.SetZero();
    fd.userData.pointer = 0;
    mover->CreateFixture(&fd);
  }
  void BeginContact(b2Contact* c) override {
    if (!out) return;
    const uintptr_t a = c->GetFixtureA()->GetUserData().pointer, b = c->GetFixtureB()->GetUserData().pointer;
    out->push_back(static_cast<int>((a ? a : b) - 1));
  }
  void Step(const Path& path, std::vector<int>* o) {
    out = o;
    if (k == path.size()) k = 0;
    const Vec2 p = path[k++];
    mover->SetTransform(b2Vec2(p.x * kScale, p.y * kScale), 0);
    world.Step(1.0f / 60, 1, 1);
  }

 private:
  b2BodyDef bodyDef_;
};
using Box2DBodies = Box2D<true, 1>;
using Box2DFixtures = Box2D<false, 1>;
using Box2DScaled = Box2D<false, 10>;

// One pass of a stroke, begins per step, sorted within a step (the peers
// report in their own orders).
template <class Impl>
Begins OnePass(const Path& path) {
  Impl impl(TheLayout(), path);
  Begins all(path.size());
  for (auto& step : all) {
    impl.Step(path, &step);
    std::sort(step.begin(), step.end());
  }
  return all;
}

std::set<int> Dots(const Begins& b) {
  std::set<int> s;
  for (auto& step : b) s.insert(step.begin(), step.end());
  return s;
}

std::size_t Total(const Begins& b) {
  std::size_t n = 0;
  for (auto& s : b) n += s.size();
  return n;
}

void CheckContacts(const char* name, const Path& path) {
  const Begins reference = OnePass<Ours>(path);
  struct Peer {
    const char* name;
    Begins begins;
  };
  const Peer swept[] = {{"engine", OnePass<OursInEngine>(path)},
                        {"plain loop", OnePass<PlainLoop>(path)},
                        {"tuned loop", OnePass<TunedLoop>(path)},
                        {"Box2D tree alone", OnePass<Box2DTree>(path)}};
  for (const Peer& p : swept) {
    if (p.begins == reference) continue;
    std::fprintf(stderr, "%s stroke: contacts differ between the grid and the %s; nothing is timed\n", name, p.name);
    std::exit(1);
  }
  const float pxPerSecond = (path[1] - path[0]).Length() * 60 * kPixelsPerUnit;
  std::printf(
      "%s stroke (%.0f px/s, %zu steps): the grid, the engine, both plain loops and Box2D's tree agree: "
      "%zu begins\n",
      name, pxPerSecond, path.size(), Total(reference));
  const std::set<int> touched = Dots(reference);
  const Peer discrete[] = {{"Box2D, a body per dot", OnePass<Box2DBodies>(path)},
                           {"Box2D, one body of fixtures", OnePass<Box2DFixtures>(path)},
                           {"Box2D, scaled to metres", OnePass<Box2DScaled>(path)}};
  for (const Peer& p : discrete) {
    const std::set<int> seen = Dots(p.begins);
    std::size_t missed = 0, extra = 0;
    for (int d : touched) missed += !seen.count(d);
    for (int d : seen) extra += !touched.count(d);
    std::printf("  %-28s misses %zu of the %zu dots the stroke touches (%.1f %%)%s\n", p.name, missed, touched.size(),
                100.0 * missed / std::max<std::size_t>(1, touched.size()),
                extra ? (", and reports " + std::to_string(extra) + " it does not").c_str() : "");
  }
}

void CheckAllocations() {
  const Layout& l = TheLayout();
  Ours ours(l, l.slow);
  OursInEngine inEngine(l, l.slow);
  // Warm passes leave every buffer at its size: none allocates after.
  for (std::size_t k = 0; k < 2 * l.slow.size(); ++k) {
    ours.Step(l.slow, nullptr);
    inEngine.Step(l.slow, nullptr);
  }
  const std::size_t before = gAllocations;
  for (std::size_t k = 0; k < 2 * l.slow.size(); ++k) {
    ours.Step(l.slow, nullptr);
    inEngine.Step(l.slow, nullptr);
  }
  std::printf("heap allocations in %zu warm steps of the grid and the engine: %zu\n", 4 * l.slow.size(),
              gAllocations - before);
}

template <class Impl, bool kFast>
void Run(benchmark::State& state) {
  const Layout& l = TheLayout();
  const Path& path = kFast ? l.fast : l.slow;
  Impl impl(l, path);
  for (auto _ : state) impl.Step(path, nullptr);
  state.SetItemsProcessed(state.iterations());
}

#define SNIP_PEER(Name, Impl)                                        \
  void BM_##Name##Slow(benchmark::State& s) { Run<Impl, false>(s); } \
  void BM_##Name##Fast(benchmark::State& s) { Run<Impl, true>(s); }  \
  BENCHMARK(BM_##Name##Slow);                                        \
  BENCHMARK(BM_##Name##Fast);
SNIP_PEER(Grid, Ours)
SNIP_PEER(GridInEngine, OursInEngine)
SNIP_PEER(PlainLoop, PlainLoop)
SNIP_PEER(TunedLoop, TunedLoop)
SNIP_PEER(Box2DTree, Box2DTree)
SNIP_PEER(Box2DBodies, Box2DBodies)
SNIP_PEER(Box2DFixtures, Box2DFixtures)
SNIP_PEER(Box2DScaled, Box2DScaled)
#undef SNIP_PEER

}  // namespace

int main(int argc, char** argv) {
  CheckContacts("slow", TheLayout().slow);
  CheckContacts("fast", TheLayout().fast);
  CheckAllocations();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RatioReporter reporter(bench::RatioReporter::Clock::Cpu);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* stroke : {"Slow", "Fast"})
    for (const char* peer : {"PlainLoop", "TunedLoop", "Box2DTree", "Box2DBodies", "Box2DFixtures", "Box2DScaled"}) {
      reporter.PrintRatio(std::string("BM_") + peer + stroke, std::string("BM_Grid") + stroke);
      reporter.PrintRatio(std::string("BM_") + peer + stroke, std::string("BM_GridInEngine") + stroke);
    }
  benchmark::Shutdown();
  return 0;
}
