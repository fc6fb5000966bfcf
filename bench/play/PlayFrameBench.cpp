// The heaviest play frame: the game scene at 1080 x 1920 with the densest
// hair layout (Hair2) and the densest moustache on a VIP, and a fast stroke
// (about 200 pixels a frame, back and forth over the hair from top to
// bottom) that cuts through it, so that every frame cuts dots, bursts hair
// bits, flies markers and moves the meter.
//
//   BM_Clear       a software frame that is only cleared (the yardstick)
//   BM_PlayLogic   one frame of game logic during the stroke: input, trigger
//                  step, cuts, particles, tweens, every component's tick
//                  (a headless frame, which draws nothing)
//   BM_PlayRender  the software render of each frame of the stroke's second
//                  half, with its particles and markers in flight; per frame,
//                  how the customer's layer was drawn (direct, part, whole),
//                  the 64-pixel squares drawn again and the scaled copies kept
//   BM_PlayRedraw  the frame halfway through the stroke drawn again unchanged
//
// Each play figure is printed as a ratio to the clear of the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "engine/io/Assets.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/sdl/SdlRenderBackend.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/TestDriver.h"
#include "game/levels/LevelManager.h"
#include "game/play/HumanManager.h"
#include "game/play/MouseManager.h"
#include "game/play/ProgressManager.h"
#include "game/scenes/Scenes.h"
#include "game/state/Data.h"
#include "game/state/GameStatics.h"
#include "game/state/SceneIndex.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using game::HumanManager;

constexpr Vec2 kScreen{1080, 1920};
constexpr const char* kHair = "Hair/Hair2";
const char* const kMoustaches[] = {"Moustache/Moustache3", "Moustache/Moustache5"};
// The stroke: passes across the hair of this many frames, rows this far apart.
constexpr int kPassFrames = 4;
constexpr float kRowStep = 70;

// Every dot object of a layout (both groups).
std::vector<SceneObject*> Dots(const SceneObject* layout) {
  std::vector<SceneObject*> out;
  if (!layout) return out;
  for (std::size_t g = 0; g < layout->childCount() && g < 2; ++g)
    for (SceneObject* dot : layout->Child(g).children()) out.push_back(dot);
  return out;
}

class PlayFrame {
 public:
  PlayFrame() : driver_(engine::EngineConfig{.screenSize = kScreen, .seed = 1}) {
    engine::log::SetStderr(false);
    dataDir_ = std::filesystem::temp_directory_path() / ("snip-bench-play-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dataDir_);
    engine::files::SetDataDir(dataDir_.string());
    engine::assets::SetRoot(SNIP_BENCH_ASSET_DIR);
    game::ResetGameStatics();
    // A VIP with no love stars wears a moustache; level 1 draws its layouts.
    game::LevelManager::levelNum = 1;
    game::LevelManager::leveldotNum = 4;
    game::Data::loveStar = 0;
    engine::Engine& e = driver_.engine();
    game::RegisterScenes(e);
    e.LoadSceneNow(game::kGameScene);
    driver_.Down({540, 1700});  // held for the whole run: nothing is judged
    driver_.Step(3);
    customers_ = driver_.Find("Canvas/Customers");
    for (std::uint64_t seed = 1; seed < 5000 && !seed_; ++seed)
      if (Place(seed)) seed_ = seed;
  }
  ~PlayFrame() {
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  bool ok() const { return seed_.has_value() && !stroke_.empty(); }
  engine::Engine& engine() { return driver_.engine(); }
  engine::RenderSystem& render() { return *driver_.engine().Get<engine::RenderSystem>(); }
  std::size_t strokeFrames() const { return stroke_.size(); }
  int dotCount() const { return dotCount_; }

  /// A fresh copy of the heavy customer, the clipper at the stroke's start.
  void Reset() {
    Place(*seed_);
    next_ = 0;
  }
  bool done() const { return next_ >= stroke_.size(); }
  /// One frame of the stroke (the last position again once it is done).
  void StrokeFrame() {
    driver_.Move(stroke_[std::min(next_++, stroke_.size() - 1)]);
    driver_.Step();
  }
  /// Hair bits in flight.
  long Particles() const {
    long n = 0;
    if (customers_)
      for (const engine::ParticleSystem* p : customers_->GetInChildren<engine::ParticleSystem>())
        n += static_cast<long>(p->particles().size());
    return n;
  }
  /// Dots cut so far on the customer on screen.
  int Cut() const {
    int n = 0;
    for (const engine::Ref<SceneObject>& dot : dots_)
      if (!dot || !dot->Require<engine::Image>().enabled()) ++n;
    return n;
  }

 private:
  // Places a new customer drawn with `seed`; true when it has the densest layouts.
  bool Place(std::uint64_t seed) {
    engine::Engine& e = driver_.engine();
    if (!customers_) return false;
    for (const auto& old : customers_->children()) e.Destroy(*old);
    e.random().Seed(seed);
    SceneObject* customer = e.Instantiate("Human(Next)", customers_);
    if (!customer) return false;
    driver_.Step();  // assembly runs before its first tick; the old customer goes
    game::ProgressManager::isOver = false;
    HumanManager* human = game::MouseManager::Instance->humanManager.get();
    if (!human || !human->hairCountTrans || human->hairCountTrans->templatePath() != kHair) return false;
    SceneObject* moustache = human->moustache.get();
    if (!moustache || std::none_of(std::begin(kMoustaches), std::end(kMoustaches),
                                   [&](const char* m) { return moustache->templatePath() == m; }))
      return false;
    dots_.clear();
    for (SceneObject* d : Dots(human->hairCountTrans.get())) dots_.emplace_back(d);
    for (SceneObject* d : Dots(moustache)) dots_.emplace_back(d);
    dotCount_ = static_cast<int>(dots_.size());
    if (stroke_.empty()) PlanStroke();
    return true;
  }

  // Back and forth over the dots' bounding box on the screen, top row first.
  void PlanStroke() {
    const engine::Camera& camera = driver_.engine().mainCamera();
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const engine::Ref<SceneObject>& dot : dots_) {
      Vec2 s = camera.WorldToScreen(dot->position()).xy();
      lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
      hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
    }
    bool rightward = true;
    for (float y = hi.y; y >= lo.y - kRowStep * 0.5f; y -= kRowStep) {
      for (int i = 0; i <= kPassFrames; ++i) {
        float f = static_cast<float>(i) / kPassFrames;
        float x = rightward ? lo.x + (hi.x - lo.x) * f : hi.x - (hi.x - lo.x) * f;
        stroke_.push_back({x, std::max(y, game::MouseManager::kTouchPadZone * kScreen.y + 1)});
      }
      rightward = !rightward;
    }
  }

  engine::TestDriver driver_;
  std::filesystem::path dataDir_;
  SceneObject* customers_ = nullptr;
  std::optional<std::uint64_t> seed_;
  std::vector<Vec2> stroke_;
  std::vector<engine::Ref<SceneObject>> dots_;  // a cut dot is removed 0.5 s later
  int dotCount_ = 0;
  std::size_t next_ = 0;
};

PlayFrame& Play() {
  static PlayFrame play;
  return play;
}

void BM_Clear(benchmark::State& state) {
  engine::TestDriver empty(engine::EngineConfig{.screenSize = kScreen});
  engine::RenderSystem& render = *empty.engine().Get<engine::RenderSystem>();
  // A frame drawn whole each time: a kept frame would find nothing to clear.
  render.SetBackend(std::make_unique<engine::SdlRenderBackend>(false));
  for (auto _ : state) render.Render(empty.engine());
}

void BM_PlayLogic(benchmark::State& state) {
  PlayFrame& play = Play();
  if (!play.ok()) {
    state.SkipWithError("no heavy customer could be placed");
    return;
  }
  play.Reset();
  long frames = 0, cuts = 0;
  int cutBefore = 0;
  for (auto _ : state) {
    if (play.done()) {
      play.Reset();  // untimed: the manual time covers the stroke's frames only
      cutBefore = 0;
    }
    const auto start = std::chrono::steady_clock::now();
    play.StrokeFrame();
    const auto stop = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    const int cut = play.Cut();
    cuts += cut - cutBefore;
    cutBefore = cut;
    ++frames;
  }
  state.counters["dots"] = play.dotCount();
  state.counters["cuts/frame"] = frames ? static_cast<double>(cuts) / frames : 0;
}

// Renders every frame of the stroke's second half, each after its game
// frame (untimed), so that cached pictures meet the changes of real play:
// dots cut, bits bursting and falling, markers flying, the eyes following.
void BM_PlayRender(benchmark::State& state) {
  PlayFrame& play = Play();
  if (!play.ok()) {
    state.SkipWithError("no heavy customer could be placed");
    return;
  }
  engine::RenderSystem& render = play.render();
  // A new customer and the first half of the stroke, drawn as play draws them.
  auto firstHalf = [&] {
    play.Reset();
    for (std::size_t i = 0; i < play.strokeFrames() / 2; ++i) {
      play.StrokeFrame();
      render.Render(play.engine());
    }
  };
  firstHalf();
  auto* software = dynamic_cast<engine::SdlRenderBackend*>(&render.backend());
  const auto layerAnswers = [&] {
    return software ? std::array<std::uint64_t, 4>{software->layerDirectDraws(), software->layerPartRedraws(),
                                                   software->layerRedraws(), software->squaresDrawn()}
                    : std::array<std::uint64_t, 4>{};
  };
  std::array<std::uint64_t, 4> answers{};
  long frames = 0, particles = 0;
  for (auto _ : state) {
    if (play.done()) firstHalf();
    play.StrokeFrame();
    const std::array<std::uint64_t, 4> before = layerAnswers();
    const auto start = std::chrono::steady_clock::now();
    render.Render(play.engine());
    const auto stop = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    const std::array<std::uint64_t, 4> after = layerAnswers();
    for (int i = 0; i < 4; ++i) answers[i] += after[i] - before[i];
    particles += play.Particles();
    ++frames;
  }
  state.counters["particles"] = frames ? static_cast<double>(particles) / frames : 0;
  // How the customer's layer was drawn in each frame, and the 64-pixel squares drawn again.
  const char* const names[4] = {"direct", "part", "whole", "squares"};
  for (int i = 0; i < 4; ++i) state.counters[names[i]] = frames ? static_cast<double>(answers[i]) / frames : 0;
  if (software) state.counters["scaledMB"] = static_cast<double>(software->rasterizer().scaledBytes()) / (1 << 20);
}

// The frame halfway through the stroke drawn again and again: what a frame
// costs when nothing in it changes.
void BM_PlayRedraw(benchmark::State& state) {
  PlayFrame& play = Play();
  if (!play.ok()) {
    state.SkipWithError("no heavy customer could be placed");
    return;
  }
  play.Reset();
  for (std::size_t i = 0; i < play.strokeFrames() / 2; ++i) play.StrokeFrame();
  engine::RenderSystem& render = play.render();
  for (auto _ : state) render.Render(play.engine());
  state.counters["cut"] = play.Cut();
}

BENCHMARK(BM_Clear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayLogic)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_PlayRender)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_PlayRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RatioReporter reporter(bench::RatioReporter::Clock::Real);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("BM_PlayLogic", "BM_Clear", " (goal: at most 0.2x)");
  reporter.PrintRatio("BM_PlayRender", "BM_Clear", " (goal: at most 6x)");
  reporter.PrintRatio("BM_PlayRedraw", "BM_Clear");
  benchmark::Shutdown();
  return 0;
}
