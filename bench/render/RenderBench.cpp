// The software render of a 1080 x 1920 frame: 1,500 hair-dot sprites on the
// game's camera canvas, against a frame that is only cleared. Both go through
// the whole render system (scene walk, transforms, SDL's software renderer).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "bench/RatioReporter.h"
#include "engine/core/Canvas.h"
#include "engine/core/Engine.h"
#include "engine/platform/sdl/SdlRenderBackend.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"

namespace {

using namespace engine;

constexpr int kDots = 1500;

// A round dot with a soft edge, like the game's hair dots.
std::shared_ptr<Sprite> DotSprite() {
  auto t = std::make_shared<Texture>(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      float d = std::hypot(x - 15.5f, y - 15.5f);
      t->SetPixel(x, y, {0.35f, 0.2f, 0.1f, Clamp01(16 - d)});
    }
  return Sprite::Create(t);
}

struct Frame {
  explicit Frame(int dots) : render(engine.EmplaceSystem<RenderSystem>(std::make_unique<SdlRenderBackend>())) {
    render.clearColor = {0.9f, 0.85f, 0.8f, 1};
    SceneObject& canvas = engine.CreateObject("Canvas");
    canvas.Add<Canvas>();
    SceneObject& head = engine.CreateObject("Head", &canvas);
    head.SetSizeDelta({700, 800});
    auto sprite = DotSprite();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(-350, 350), y(-400, 400);
    for (int i = 0; i < dots; ++i) {
      SceneObject& dot = engine.CreateObject("Dot", &head);
      dot.SetAnchoredPosition({x(random), y(random)});
      dot.SetSizeDelta({26, 26});
      Image& image = dot.Add<Image>();
      image.sprite = sprite;
      image.color = i % 2 ? Color{0.2f, 0.15f, 0.1f, 1} : Color::White();
    }
  }
  Engine engine;
  RenderSystem& render;
};

// Counts pixels that differ from the clear colour, so that a frame that
// silently draws nothing does not pass for a fast one.
int Covered(const RenderSystem& render) {
  Texture t = render.CaptureScreen({{0, 0}, {1080, 1920}});
  Rgba8 clear = t.GetPixel32(0, 0);
  int n = 0;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) n += !(t.GetPixel32(x, y) == clear);
  return n;
}

void BM_Clear(benchmark::State& state) {
  Frame f(0);
  for (auto _ : state) f.render.Render(f.engine);
}

void BM_Dots1500(benchmark::State& state) {
  Frame f(kDots);
  f.render.Render(f.engine);
  if (Covered(f.render) < 100000) state.SkipWithError("the dots are not drawn");
  for (auto _ : state) f.render.Render(f.engine);
  state.SetItemsProcessed(state.iterations() * kDots);
}

BENCHMARK(BM_Clear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dots1500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RatioReporter reporter(bench::RatioReporter::Clock::Real);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("BM_Dots1500", "BM_Clear", " (a 1080 x 1920 frame of 1,500 dot sprites against a cleared frame)");
  benchmark::Shutdown();
  return 0;
}
