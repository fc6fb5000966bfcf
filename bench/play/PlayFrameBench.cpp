// The heaviest play frame (bench/HeavyPlay.h) headless, in software.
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

#include <array>
#include <chrono>
#include <memory>

#include "bench/HeavyPlay.h"
#include "bench/RatioReporter.h"
#include "engine/platform/sdl/SdlRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/TestDriver.h"

namespace {

using bench::HeavyPlay;
using bench::kHeavyScreen;

HeavyPlay& Play() {
  static HeavyPlay play;
  return play;
}

void BM_Clear(benchmark::State& state) {
  engine::TestDriver empty(engine::EngineConfig{.screenSize = kHeavyScreen});
  engine::RenderSystem& render = *empty.engine().Get<engine::RenderSystem>();
  // A frame drawn whole each time: a kept frame would find nothing to clear.
  render.SetBackend(std::make_unique<engine::SdlRenderBackend>(false));
  for (auto _ : state) render.Render(empty.engine());
}

void BM_PlayLogic(benchmark::State& state) {
  HeavyPlay& play = Play();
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
  HeavyPlay& play = Play();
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
  HeavyPlay& play = Play();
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
