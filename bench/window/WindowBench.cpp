// Frames in a real window, drawn through the accelerated renderer against
// the software backend: the demo scene and the synthetic play frame (with a
// cut every frame). CPU time is the whole process's, the threads of the GL
// driver included (under Xvfb, Mesa draws on the CPU); wall time per frame
// shows whether 60 frames a second can be held. Run under a display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench/window/bench_window

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <memory>

#include "bench/PlayScene.h"
#include "bench/RatioReporter.h"
#include "engine/core/Canvas.h"
#include "engine/core/Engine.h"
#include "engine/demo/DemoScene.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/platform/sdl/SdlGpuRenderBackend.h"
#include "engine/platform/sdl/SdlRenderBackend.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/Tween.h"

namespace {

using namespace engine;

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct WindowRun {
  explicit WindowRun(bool gpu)
      : engine(EngineConfig{.screenSize = {1080, 1920}, .headless = false}),
        render(engine.EmplaceSystem<RenderSystem>(std::make_unique<SdlRenderBackend>())) {
    auto* software = static_cast<SdlRenderBackend*>(&render.backend());
    auto window = SdlWindow::Open(engine.screenSize(), "bench", gpu);
    if (!window) return;
    if (gpu && window->accelerated())
      render.SetBackend(std::make_unique<SdlGpuRenderBackend>(window->screen()));
    else
      window->ShowSurfaceOf(software);
    accelerated = window->accelerated();
    open = true;
    engine.AddSystem(std::move(window));
  }
  Engine engine;
  RenderSystem& render;
  bool open = false, accelerated = false;
};

void Frames(benchmark::State& state, WindowRun& run, bool gpu, void (*eachFrame)(void*), void* data) {
  if (!run.open) return state.SkipWithError("no window: run under a display");
  if (gpu && !run.accelerated) return state.SkipWithError("no accelerated renderer");
  for (int i = 0; i < 10; ++i) run.engine.Step(1 / 60.0f);  // uploads and caches warm
  const double start = ThreadSeconds();
  for (auto _ : state) {
    if (eachFrame) eachFrame(data);
    run.engine.Step(1 / 60.0f);
  }
  // The game's own thread alone: what a phone's CPU would spend, its GPU drawing.
  state.counters["main_thread_ms"] = (ThreadSeconds() - start) * 1e3 / static_cast<double>(state.iterations());
}

void Demo(benchmark::State& state, bool gpu) {
  WindowRun run(gpu);
  run.engine.EmplaceSystem<PhysicsWorld2D>();
  run.engine.EmplaceSystem<TweenSystem>();
  demo::BuildDemoScene(run.engine);
  Frames(state, run, gpu, nullptr, nullptr);
}
void BM_DemoGpu(benchmark::State& s) { Demo(s, true); }
void BM_DemoSoftware(benchmark::State& s) { Demo(s, false); }

void Play(benchmark::State& state, bool gpu) {
  WindowRun run(gpu);
  SceneObject& canvas = run.engine.CreateObject("Canvas");
  canvas.Add<Canvas>();
  // The software side keeps its layers; a GPU draws everything every frame.
  bench::PlayScene play(run.engine, canvas, !gpu);
  Frames(
      state, run, gpu, [](void* p) { static_cast<bench::PlayScene*>(p)->Cut(); }, &play);
}
void BM_PlayCutGpu(benchmark::State& s) { Play(s, true); }
void BM_PlayCutSoftware(benchmark::State& s) { Play(s, false); }

BENCHMARK(BM_DemoGpu)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_DemoSoftware)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_PlayCutGpu)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_PlayCutSoftware)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RatioReporter cpu(bench::RatioReporter::Clock::Cpu);
  benchmark::RunSpecifiedBenchmarks(&cpu);
  std::printf("\nProcess CPU time per window frame, gpu against software (the goal: at most 1/3):\n");
  cpu.PrintRatio("BM_DemoGpu", "BM_DemoSoftware", " (the demo)");
  cpu.PrintRatio("BM_PlayCutGpu", "BM_PlayCutSoftware", " (the play frame, a dot cut every frame)");
  std::printf("Wall time per frame is the Time column: 16.7 ms or less holds 60 frames a second.\n");
  benchmark::Shutdown();
  return 0;
}
