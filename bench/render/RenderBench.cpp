// The software render of a 1080 x 1920 frame against a frame that is only
// cleared (itself against libc's memset of the same buffer), all through the whole render system (scene walk,
// transforms, the CPU rasterizer):
//   - the engine's demo scene;
//   - a synthetic play frame: a full-screen opaque background, a body and a
//     head of the customer's size, 1,500 hair-dot sprites drawn at another
//     size than their texture, a few HUD labels; drawn directly, with the
//     still parts and the dots as cached layers, and with a dot cut every
//     frame (the dots' layer drawn again each time);
//   - a win panel closing: turned, growing and fading pictures over a mask;
//   - what each fast path gains: an opaque background against the same one
//     blended, the dots with and without scaled copies, the outlined title
//     (seventeen copies of one text) with and without its cached layer.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/PlayScene.h"
#include "bench/RatioReporter.h"
#include "engine/core/Canvas.h"
#include "engine/core/Engine.h"
#include "engine/demo/DemoScene.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/platform/sdl/SdlRenderBackend.h"
#include "engine/render/CachedLayer.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Text.h"
#include "engine/tween/Tween.h"

namespace {

using namespace engine;

constexpr int kDots = bench::kHairDots;
using bench::BackgroundSprite;
using bench::DotSprite;

struct Frame {
  // Every frame drawn whole: these measure drawing, not what a kept frame skips.
  Frame() : render(engine.EmplaceSystem<RenderSystem>(std::make_unique<SdlRenderBackend>(false))) {
    render.clearColor = {0.9f, 0.85f, 0.8f, 1};
    canvas = &engine.CreateObject("Canvas");
    canvas->Add<Canvas>();
  }
  SdlRenderBackend& backend() { return static_cast<SdlRenderBackend&>(render.backend()); }
  SceneObject& Element(const char* name, SceneObject* parent, Vec2 position, Vec2 size) {
    SceneObject& o = engine.CreateObject(name, parent ? parent : canvas);
    o.SetAnchoredPosition(position);
    o.SetAnchoredSize(size);
    return o;
  }
  Image& AddImage(const char* name, SceneObject* parent, Vec2 position, Vec2 size, std::shared_ptr<Sprite> sprite,
                  Color color = Color::White()) {
    Image& image = Element(name, parent, position, size).Add<Image>();
    image.sprite = std::move(sprite);
    image.color = color;
    return image;
  }
  Text& AddLabel(const char* name, SceneObject* parent, Vec2 position, std::string text, float size, Color color) {
    Text& label = Element(name, parent, position, {900, size * 1.6f}).Add<Text>();
    label.text = std::move(text);
    label.fontSize = size;
    label.color = color;
    label.bold = true;
    label.wrap = false;
    return label;
  }
  Engine engine;
  RenderSystem& render;
  SceneObject* canvas;
};

// Counts pixels that differ from the top-left one, so that a frame that
// silently draws nothing does not pass for a fast one.
int Covered(const RenderSystem& render) {
  Texture t = render.CaptureScreen({{0, 0}, {1080, 1920}});
  Rgba8 clear = t.GetPixel32(0, 1919);
  int n = 0;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) n += !(t.GetPixel32(x, y) == clear);
  return n;
}

template <class F>
void Loop(benchmark::State& state, Frame& f, F&& eachFrame) {
  for (auto _ : state) {
    eachFrame();
    f.render.Render(f.engine);
  }
}

void BM_Clear(benchmark::State& state) {
  Frame f;
  Loop(state, f, [] {});
}

// The yardstick of BM_Clear: libc's memset of a buffer of the frame's size.
void BM_Memset(benchmark::State& state) {
  std::vector<std::uint32_t> frame(std::size_t{1080} * 1920);
  for (auto _ : state) {
    std::memset(frame.data(), 0xe5, frame.size() * sizeof frame[0]);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
}

void BM_Demo(benchmark::State& state) {
  Frame f;
  f.engine.Destroy(*f.canvas);
  f.engine.Step(1 / 60.0f);
  // The systems the demo's tweens and colliders need.
  f.engine.EmplaceSystem<PhysicsWorld2D>();
  f.engine.EmplaceSystem<TweenSystem>();
  demo::BuildDemoScene(f.engine);
  f.engine.Step(1 / 60.0f);
  Loop(state, f, [&] { f.engine.Step(1 / 60.0f); });
}

void BM_DemoLogic(benchmark::State& state) {  // the same frames without drawing
  Engine e;
  e.EmplaceSystem<PhysicsWorld2D>();
  e.EmplaceSystem<TweenSystem>();
  demo::BuildDemoScene(e);
  for (auto _ : state) e.Step(1 / 60.0f);
}

void PlayFrameBench(benchmark::State& state, bool layers, bool cut) {
  Frame f;
  bench::PlayScene play(f.engine, *f.canvas, layers);
  f.render.Render(f.engine);
  if (Covered(f.render) < 1000000) state.SkipWithError("the frame is not drawn");
  Loop(state, f, [&] {
    if (cut) play.Cut();
  });
  state.counters["layer_redraws"] = static_cast<double>(f.backend().layerRedraws());
}
void BM_PlayFrame(benchmark::State& s) { PlayFrameBench(s, false, false); }
void BM_PlayFrameLayers(benchmark::State& s) { PlayFrameBench(s, true, false); }
void BM_PlayFrameLayersCut(benchmark::State& s) { PlayFrameBench(s, true, true); }
void BM_PlayFrameCut(benchmark::State& s) { PlayFrameBench(s, false, true); }

void BackgroundBench(benchmark::State& state, float alpha) {
  Frame f;
  f.AddImage("Background", nullptr, {0, 0}, {1080, 1920}, BackgroundSprite(), {1, 1, 1, alpha});
  Loop(state, f, [] {});
}
void BM_BackgroundOpaque(benchmark::State& s) { BackgroundBench(s, 1); }
void BM_BackgroundBlended(benchmark::State& s) { BackgroundBench(s, 254 / 255.0f); }

void DotsBench(benchmark::State& state, bool copies) {
  Frame f;
  f.backend().rasterizer().keepScaledCopies = copies;
  auto sprite = DotSprite();
  std::mt19937 random(7);
  std::uniform_real_distribution<float> x(-350, 350), y(-400, 400);
  SceneObject& head = f.Element("Head", nullptr, {0, 100}, {700, 800});
  for (int i = 0; i < kDots; ++i)
    f.AddImage("Dot", &head, {x(random), y(random)}, {26, 26}, sprite,
               i % 2 ? Color{0.2f, 0.15f, 0.1f, 1} : Color::White());
  Loop(state, f, [] {});
  state.SetItemsProcessed(state.iterations() * kDots);
}
void BM_Dots1500(benchmark::State& s) { DotsBench(s, true); }
void BM_Dots1500Sampled(benchmark::State& s) { DotsBench(s, false); }

void TitleBench(benchmark::State& state, bool cached) {
  Frame f;
  SceneObject& root = f.Element("Title", nullptr, {0, 0}, {1100, 240});
  for (int i = 0; i <= 16; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / 16;
    const Vec2 offset = i < 16 ? Vec2{8 * std::cos(a), 8 * std::sin(a)} : Vec2{0, 0};
    f.AddLabel("Text", &root, offset, "Snip Salon", 150, i < 16 ? Color::Bytes(85, 58, 92) : Color::White());
  }
  if (cached) root.Add<CachedLayer>();
  Loop(state, f, [] {});
}
// A win panel closing over the play screen, the software window's costliest
// drawing: a dimming mask of one colour over the whole screen, and the
// panel's body, photo frame and photo turning to -45 degrees, growing to
// twice their size and fading over 30 frames, then again from the start.
// Every frame samples every picture anew; nothing can be kept.
void BM_PanelClosing(benchmark::State& state) {
  Frame f;
  f.AddImage("Background", nullptr, {0, 0}, {1080, 1920}, BackgroundSprite());
  auto plain = std::make_shared<Texture>(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) plain->SetPixel32(x, y, {58, 37, 64, 153});
  Image& mask = f.AddImage("Mask", nullptr, {0, 0}, {1080, 1920}, Sprite::Create(plain));
  SceneObject& panel = f.Element("Panel", nullptr, {0, 0}, {900, 1500});
  Image* parts[] = {
      &f.AddImage("Body", &panel, {0, 0}, {900, 1500}, bench::OvalSprite(900, 1500, {0.98f, 0.9f, 0.93f, 1})),
      &f.AddImage("Frame", &panel, {0, 80}, {680, 720}, bench::OvalSprite(680, 720, {0.95f, 0.6f, 0.7f, 1})),
      &f.AddImage("Photo", &panel, {0, 80}, {756, 756}, bench::OvalSprite(756, 756, {0.4f, 0.6f, 0.9f, 1}))};
  int frame = 0;
  Loop(state, f, [&] {
    const float t = static_cast<float>(frame++ % 30) / 30;
    panel.SetLocalRotation(-45 * t);
    panel.SetLocalScale({1 + t, 1 + t, 1});
    for (Image* part : parts) part->color = {1, 1, 1, 1 - t};
    mask.color = {1, 1, 1, 1 - t};
  });
}

void BM_Title(benchmark::State& s) { TitleBench(s, false); }
void BM_TitleCached(benchmark::State& s) { TitleBench(s, true); }

BENCHMARK(BM_Clear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoLogic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayFrameCut)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayFrameLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayFrameLayersCut)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackgroundOpaque)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackgroundBlended)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dots1500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dots1500Sampled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelClosing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Title)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleCached)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RatioReporter reporter(bench::RatioReporter::Clock::Real);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nThe cleared frame against libc's memset of the same buffer (the goal: 1.0):\n");
  reporter.PrintRatio("BM_Clear", "BM_Memset");
  std::printf("\nAgainst a 1080 x 1920 frame that is only cleared:\n");
  for (const char* name : {"BM_Demo", "BM_DemoLogic", "BM_PlayFrame", "BM_PlayFrameCut", "BM_PlayFrameLayers",
                           "BM_PlayFrameLayersCut", "BM_BackgroundOpaque", "BM_BackgroundBlended", "BM_Dots1500",
                           "BM_Dots1500Sampled", "BM_Title", "BM_TitleCached"})
    reporter.PrintRatio(name, "BM_Clear");
  std::printf("\nWhat each fast path gains:\n");
  reporter.PrintRatio("BM_BackgroundBlended", "BM_BackgroundOpaque", " (an opaque draw stored, not blended)");
  reporter.PrintRatio("BM_Dots1500Sampled", "BM_Dots1500", " (scaled copies of the dot kept)");
  reporter.PrintRatio("BM_Title", "BM_TitleCached", " (the outlined title as one cached layer)");
  reporter.PrintRatio("BM_PlayFrame", "BM_PlayFrameLayers", " (the still play frame with cached layers)");
  reporter.PrintRatio("BM_PlayFrameCut", "BM_PlayFrameLayersCut", " (a cut every frame, with cached layers)");
  benchmark::Shutdown();
  return 0;
}
