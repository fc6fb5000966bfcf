// The 3D picture of the line drawing screen at 1080 x 1920: its room and an
// outline of eight tube segments. "Redraw" is a frame whose scene changed
// (collect, project and rasterize everything); "Unchanged" one whose picture
// is reused (the triangles are still collected and compared).

#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/RatioReporter.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/SceneRenderer3D.h"
#include "game/testscreens/DrawMeshLine.h"
#include "game/testscreens/LineTestBuilder.h"

namespace {

using namespace engine;

struct Room {
  Room() {
    engine.RegisterScene(0, [](Engine& e) { game::BuildLineTestScene(e); });
    engine.LoadSceneNow(0);
    engine.Step(1 / 60.0f);
    camera = Camera3D::Main(engine);
    auto* draw = engine.Find("DrawMeshLine")->Get<game::DrawMeshLine>();
    Vec3 previous;
    for (int i = 0; i <= 8; ++i) {
      float a = 6.2831853f * static_cast<float>(i % 8) / 8;
      Vec3 p{3.5f * std::cos(a), 0, 1 + 5 * std::sin(a)};
      if (i > 0) draw->DrawLine3D(previous, p);
      previous = p;
    }
    engine.Step(1 / 60.0f);
  }
  Engine engine;
  Camera3D* camera = nullptr;
};

void Redraw(benchmark::State& state) {
  Room room;
  int flip = 0;
  SceneRenderer3D renderer;
  for (auto _ : state) {
    // A background that changes every time makes the renderer draw again.
    room.camera->backgroundColor = Color::Bytes(40 + (flip ^= 1), 50, 70);
    benchmark::DoNotOptimize(renderer.Render(*room.camera).version());
  }
  state.counters["triangles"] = static_cast<double>(CollectScreenTriangles(*room.camera).size());
}
BENCHMARK(Redraw)->Unit(benchmark::kMillisecond);

void Unchanged(benchmark::State& state) {
  Room room;
  SceneRenderer3D renderer;
  renderer.Render(*room.camera);
  for (auto _ : state) benchmark::DoNotOptimize(renderer.Render(*room.camera).version());
  if (renderer.drawCount() != 1) state.SkipWithError("the unchanged picture was drawn again");
}
BENCHMARK(Unchanged)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::Cpu);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("Redraw", "Unchanged", "  (a changed picture against a reused one)");
  benchmark::Shutdown();
  return 0;
}
