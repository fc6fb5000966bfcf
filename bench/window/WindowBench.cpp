// Frames in a real window, drawn through the accelerated renderer against
// the software backend: the game itself playing with autoplay (the start-up
// screen, then customers cut through their hair), the heaviest play frame
// (bench/HeavyPlay.h: the second half of a fast stroke through the densest
// hair, dots cut and thousands of hair bits in flight every frame; the bench
// prints how many as `particles`), the demo scene, and the synthetic play
// frame (a dot cut every frame). CPU time is the whole
// process's, the threads of the GL driver included; main_thread_ms is the
// game's own thread, other_threads_ms the rest (the driver's, the sound
// mixer's).
//
// The GPU cases run twice, in two processes, each pass marked in its header:
// first under Mesa's no-op driver (GALLIUM_NOOP=1: it takes every GL call and
// rasterizes nothing, so what remains is what our code, SDL and the GL front
// end cost the CPU, as on a phone whose GPU draws), then under llvmpipe (Mesa
// rasterizing on this process's own threads, as Xvfb offers: the driver's
// share is what a CPU rasterizer costs, not what a phone pays). `--gl noop` or
// `--gl llvmpipe` runs one pass. The GPU cases count what went to the GPU per
// frame: draw calls, vertices, texture uploads and the bytes uploaded.
// The software renderer loads no GL driver: it scales its frames
// onto the window's own surface on the CPU. What the X server spends putting
// either on the screen is not counted (it is another process). Wall time per
// frame shows whether 60 frames a second can be held (the benchmark's software
// frames are not paced: the program's loop paces them, not the display).
// Each benchmark also gives the median, 99th percentile and worst of its
// frames' wall times (median_ms, p99_ms, worst_ms): a mean hides the frames
// a player notices.
// BM_StrokeGpuBitsOnly draws only the heavy frame's hair bits through the
// GPU: what the driver needs for them alone, whatever else the frame costs.
// Run under a display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench/window/bench_window

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/HeavyPlay.h"
#include "bench/PlayScene.h"
#include "bench/RatioReporter.h"
#include "engine/core/Canvas.h"
#include "engine/core/Engine.h"
#include "engine/demo/DemoScene.h"
#include "engine/io/Assets.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/platform/sdl/SdlGpuRenderBackend.h"
#include "engine/platform/sdl/SdlRenderBackend.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/FrameTimes.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/Tween.h"
#include "game/autoplay/AutoPlay.h"
#include "game/scenes/Scenes.h"
#include "game/state/GameStatics.h"
#include "game/state/SceneIndex.h"

namespace {

using namespace engine;

// The autoplayed game: its seed, and the frames it plays before the timing
// starts (the start-up screen, the first customer walking in).
constexpr std::uint64_t kGameSeed = 7;
constexpr int kGameWarmFrames = 300;
// Frames timed per benchmark: ten seconds of play, the same frames for both renderers.
constexpr int kTimedFrames = 600;
// Frames of the heavy stroke's second half timed per customer.
constexpr int kStrokeFrames = 24;

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// What went to the GPU per frame since `from`, as counters.
void CountGpu(benchmark::State& state, const SdlGpuRenderBackend* gpu, const SdlGpuRenderBackend::Counts& from) {
  if (!gpu) return;
  const SdlGpuRenderBackend::Counts& now = gpu->counts();
  const double frames = static_cast<double>(std::max<std::uint64_t>(1, now.frames - from.frames));
  state.counters["draw_calls"] = static_cast<double>(now.drawCalls - from.drawCalls) / frames;
  state.counters["vertices"] = static_cast<double>(now.vertices - from.vertices) / frames;
  state.counters["uploads"] = static_cast<double>(now.uploads - from.uploads) / frames;
  state.counters["upload_kb"] = static_cast<double>(now.uploadedBytes - from.uploadedBytes) / 1024 / frames;
}
// The wall time of each timed frame, so that a run's worst frames show
// beside its mean: median_ms, p99_ms and worst_ms (with worst_frame, from
// the first timed frame) per benchmark. The game's figure holds customers'
// arrivals and wins; the percentiles say how much of it they are.
class FrameClock {
 public:
  template <class F>
  void Time(F&& frame) {
    const auto begin = std::chrono::steady_clock::now();
    frame();
    ms_.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
  }
  void Report(benchmark::State& state) const {
    const runtime::FrameTimeSummary s = runtime::Summarize(ms_);
    state.counters["median_ms"] = s.median;
    state.counters["p99_ms"] = s.p99;
    state.counters["worst_ms"] = s.worst;
    state.counters["worst_frame"] = static_cast<double>(s.worstFrame);
  }

 private:
  std::vector<double> ms_;
};

enum class Scene { Game, Demo, PlayCut };

// An engine with a window, its scene built, as the program sets one up.
struct WindowRun {
  WindowRun(Scene scene, bool gpu)
      : engine(EngineConfig{.screenSize = {1080, 1920}, .seed = kGameSeed, .headless = false}) {
    if (scene == Scene::Game) {
      dataDir = std::filesystem::temp_directory_path() / ("snip-bench-window-" + std::to_string(::getpid()));
      std::filesystem::remove_all(dataDir);  // every run starts from a fresh save
      std::filesystem::create_directories(dataDir);
      files::SetDataDir(dataDir.string());
      assets::SetRoot(SNIP_BENCH_ASSET_DIR);
      game::ResetGameStatics();
      runtime::InstallStandardSystems(engine);
      game::RegisterScenes(engine);
      engine.EmplaceSystem<game::AutoPlay>(kGameSeed, game::LookAtGameScene);
    } else {
      engine.EmplaceSystem<PhysicsWorld2D>();
      engine.EmplaceSystem<TweenSystem>();
      engine.EmplaceSystem<RenderSystem>(std::make_unique<SdlRenderBackend>());
    }
    window = runtime::OpenWindow(engine, gpu ? runtime::Renderer::Gpu : runtime::Renderer::Software, "bench");
    if (!window) return;
    switch (scene) {
      case Scene::Game:
        engine.LoadSceneNow(game::kStartupScene);
        break;
      case Scene::Demo:
        demo::BuildDemoScene(engine);
        break;
      case Scene::PlayCut: {
        SceneObject& canvas = engine.CreateObject("Canvas");
        canvas.Add<Canvas>();
        play = std::make_unique<bench::PlayScene>(engine, canvas, true);
        break;
      }
    }
  }
  ~WindowRun() {
    if (dataDir.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }
  Engine engine;
  SdlWindow* window = nullptr;
  std::unique_ptr<bench::PlayScene> play;
  std::filesystem::path dataDir;
};

void Frames(benchmark::State& state, Scene scene, bool gpu) {
  WindowRun run(scene, gpu);
  if (!run.window) return state.SkipWithError("no window: run under a display");
  if (gpu && !run.window->accelerated()) return state.SkipWithError("no accelerated renderer");
  const int warm = scene == Scene::Game ? kGameWarmFrames : 10;  // uploads and caches warm
  for (int i = 0; i < warm; ++i) run.engine.Step(1 / 60.0f);
  const auto* backend = dynamic_cast<const SdlGpuRenderBackend*>(&run.engine.Get<RenderSystem>()->backend());
  const SdlGpuRenderBackend::Counts counts = backend ? backend->counts() : SdlGpuRenderBackend::Counts{};
  const double thread = ThreadSeconds(), process = ProcessSeconds();
  FrameClock clock;
  for (auto _ : state) {
    clock.Time([&] {
      if (run.play) run.play->Cut();
      run.engine.Step(1 / 60.0f);
    });
  }
  clock.Report(state);
  // The game's own thread: what a phone's CPU would spend, its GPU drawing.
  // The others are mostly the GL driver's (and the sound mixer's).
  const double frames = static_cast<double>(state.iterations());
  const double main = ThreadSeconds() - thread;
  state.counters["main_thread_ms"] = main * 1e3 / frames;
  state.counters["other_threads_ms"] = (ProcessSeconds() - process - main) * 1e3 / frames;
  CountGpu(state, backend, counts);
}

// Draws only the bursts of particles (the hair bits) of each frame through
// the GPU backend: what the driver needs for just them, the same quads as
// in the whole frame, over the clear colour.
class BitsOnly : public RenderBackend {
 public:
  explicit BitsOnly(std::shared_ptr<SdlScreen> screen) : gpu_(std::move(screen)) {}
  void BeginFrame(int width, int height, Color clear) override { gpu_.BeginFrame(width, height, clear); }
  void DrawGeometry(const Texture*, std::span<const Vertex>, std::span<const int>, const PixelRect*) override {}
  void DrawQuads(const Texture* texture, std::span<const Quad> quads, const PixelRect* clip) override {
    gpu_.DrawQuads(texture, quads, clip);
  }
  void EndFrame() override { gpu_.EndFrame(); }
  bool ReadPixels(PixelRect source, Texture& dest, int destX, int destY) const override {
    return gpu_.ReadPixels(source, dest, destX, destY);
  }
  PixelRect frameRect() const override { return gpu_.frameRect(); }
  const Texture* RasterizeText(const TextRequest& request) override { return gpu_.RasterizeText(request); }
  void SkipFrame() override { gpu_.SkipFrame(); }
  const SdlGpuRenderBackend& gpu() const { return gpu_; }

 private:
  SdlGpuRenderBackend gpu_;
};

enum class Drawn { Software, Gpu, GpuBitsOnly };

// The heaviest play frame: a new heavy customer and the first half of the
// stroke untimed, then the frames of its second half, each drawn and shown.
void Stroke(benchmark::State& state, Drawn drawn) {
  const bool gpu = drawn != Drawn::Software;
  bench::HeavyPlay play(false);
  if (!play.ok()) return state.SkipWithError("no heavy customer could be placed");
  SdlWindow* window =
      runtime::OpenWindow(play.engine(), gpu ? runtime::Renderer::Gpu : runtime::Renderer::Software, "bench");
  if (!window) return state.SkipWithError("no window: run under a display");
  if (gpu && !window->accelerated()) return state.SkipWithError("no accelerated renderer");
  const SdlGpuRenderBackend* backend = dynamic_cast<const SdlGpuRenderBackend*>(&play.render().backend());
  if (drawn == Drawn::GpuBitsOnly) {
    auto bits = std::make_unique<BitsOnly>(window->screen());
    backend = &bits->gpu();
    play.render().SetBackend(std::move(bits));
  }
  play.Reset();
  for (std::size_t i = 0; i < play.strokeFrames() / 2; ++i) play.StrokeFrame();
  if (play.strokeFrames() - play.strokeFrames() / 2 < static_cast<std::size_t>(state.max_iterations))
    return state.SkipWithError("the stroke is shorter than the frames to time");
  const SdlGpuRenderBackend::Counts counts = backend ? backend->counts() : SdlGpuRenderBackend::Counts{};
  const double thread = ThreadSeconds(), process = ProcessSeconds();
  long particles = 0;
  FrameClock clock;
  for (auto _ : state) {
    clock.Time([&] { play.StrokeFrame(); });
    particles += play.Particles();
  }
  const double frames = static_cast<double>(state.iterations());
  const double main = ThreadSeconds() - thread;
  state.counters["main_thread_ms"] = main * 1e3 / frames;
  state.counters["other_threads_ms"] = (ProcessSeconds() - process - main) * 1e3 / frames;
  state.counters["particles"] = static_cast<double>(particles) / frames;
  CountGpu(state, backend, counts);
  clock.Report(state);
}

void BM_GameGpu(benchmark::State& s) { Frames(s, Scene::Game, true); }
void BM_GameSoftware(benchmark::State& s) { Frames(s, Scene::Game, false); }
void BM_StrokeGpu(benchmark::State& s) { Stroke(s, Drawn::Gpu); }
void BM_StrokeSoftware(benchmark::State& s) { Stroke(s, Drawn::Software); }
void BM_StrokeGpuBitsOnly(benchmark::State& s) { Stroke(s, Drawn::GpuBitsOnly); }
void BM_DemoGpu(benchmark::State& s) { Frames(s, Scene::Demo, true); }
void BM_DemoSoftware(benchmark::State& s) { Frames(s, Scene::Demo, false); }
void BM_PlayCutGpu(benchmark::State& s) { Frames(s, Scene::PlayCut, true); }
void BM_PlayCutSoftware(benchmark::State& s) { Frames(s, Scene::PlayCut, false); }

#define WINDOW_BENCHMARK(name) \
  BENCHMARK(name)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(kTimedFrames)
WINDOW_BENCHMARK(BM_GameGpu);
WINDOW_BENCHMARK(BM_GameSoftware);
// The stroke's second half is about 30 frames: each repetition is a new customer.
#define STROKE_BENCHMARK(name)        \
  BENCHMARK(name)                     \
      ->Unit(benchmark::kMillisecond) \
      ->MeasureProcessCPUTime()       \
      ->UseRealTime()                 \
      ->Iterations(kStrokeFrames)     \
      ->Repetitions(5)                \
      ->ReportAggregatesOnly(true)
STROKE_BENCHMARK(BM_StrokeGpu);
STROKE_BENCHMARK(BM_StrokeSoftware);
STROKE_BENCHMARK(BM_StrokeGpuBitsOnly);
WINDOW_BENCHMARK(BM_DemoGpu);
WINDOW_BENCHMARK(BM_DemoSoftware);
WINDOW_BENCHMARK(BM_PlayCutGpu);
WINDOW_BENCHMARK(BM_PlayCutSoftware);

}  // namespace

int main(int argc, char** argv) {
  // Which GL driver the GPU cases meet: both passes (no-op first, then
  // llvmpipe in a second process: the driver is chosen once per process).
  std::string gl = "both";
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--gl") == 0 && i + 1 < argc) {
      gl = argv[++i];
    } else if (std::strncmp(argv[i], "--gl=", 5) == 0) {
      gl = argv[i] + 5;
    } else {
      args.push_back(argv[i]);
    }
  }
  if (gl != "both" && gl != "noop" && gl != "llvmpipe") {
    std::fprintf(stderr, "--gl needs noop, llvmpipe or both\n");
    return 2;
  }
  const bool noop = gl != "llvmpipe";
  if (noop)
    setenv("GALLIUM_NOOP", "1", 1);
  else
    unsetenv("GALLIUM_NOOP");
  std::printf("GPU cases under %s\n", noop ? "Mesa's no-op driver (GALLIUM_NOOP=1): what a phone's CPU pays"
                                           : "llvmpipe (Mesa rasterizing on this process's CPU threads)");
  std::fflush(stdout);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  log::SetStderr(false);
  bench::RatioReporter cpu(bench::RatioReporter::Clock::Cpu);
  benchmark::RunSpecifiedBenchmarks(&cpu);
  std::printf(
      "\nProcess CPU time per window frame, gpu (%s) against software (the goals under the no-op driver: "
      "the heaviest play frame at most 0.2x, the game with autoplay at most 0.1x):\n",
      noop ? "no-op driver" : "llvmpipe");
  cpu.PrintRatio("BM_GameGpu", "BM_GameSoftware", " (the game with autoplay)");
  cpu.PrintRatio("BM_StrokeGpu", "BM_StrokeSoftware", " (the heaviest play frame)");
  cpu.PrintRatio("BM_StrokeGpuBitsOnly", "BM_StrokeSoftware",
                 " (its hair bits alone through the GPU, against the whole frame in software: the floor)");
  cpu.PrintRatio("BM_DemoGpu", "BM_DemoSoftware", " (the demo)");
  cpu.PrintRatio("BM_PlayCutGpu", "BM_PlayCutSoftware", " (the synthetic play frame, a dot cut every frame)");
  std::printf("Wall time per frame is the Time column: 16.7 ms or less holds 60 frames a second.\n");
  benchmark::Shutdown();
  if (gl != "both") return 0;
  // The same cases again with llvmpipe, in a process of their own.
  std::printf("\n");
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    std::vector<char*> again(argv, argv + argc);
    std::string llvmpipe = "--gl=llvmpipe";
    again.push_back(llvmpipe.data());
    again.push_back(nullptr);
    execv("/proc/self/exe", again.data());
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
