#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include "engine/platform/sdl/Letterbox.h"
#include "engine/platform/sdl/RendererChoice.h"
#include "engine/platform/sdl/SdlRenderBackend.h"
#include "engine/platform/sdl/SdlWindow.h"

namespace engine {
namespace {

// The fit is in window pixels with y down, so its x and y are the widths of the left and top bars.
struct FitCase {
  Vec2 window;
  PixelRect fit;
};

class Letterbox : public testing::TestWithParam<FitCase> {};

TEST_P(Letterbox, FitsCentredAndMapsBack) {
  const FitCase& c = GetParam();
  const Vec2 logical{1080, 1920};
  EXPECT_EQ(FitRect(c.window, logical), c.fit);
  const PixelRect f = c.fit;
  // The picture's top-left corner is the screen's top-left (y up), its centre the centre.
  EXPECT_EQ(WindowToScreen({float(f.x), float(f.y)}, c.window, logical), (Vec2{0, 1920}));
  EXPECT_EQ(WindowToScreen({f.x + f.width / 2.0f, f.y + f.height / 2.0f}, c.window, logical), (Vec2{540, 960}));
  // On the bars the pointer stays at the screen's edge.
  EXPECT_EQ(WindowToScreen({-50, c.window.y + 50}, c.window, logical), (Vec2{0, 0}));
}

// At 1000 x 960 the height limits the scale to 0.5, giving 540 x 960 and side bars of (1000 - 540)
// / 2 = 230. At 540 x 1200 the width limits it, and the bars of 120 lie above and below.
INSTANTIATE_TEST_SUITE_P(Windows, Letterbox,
                         testing::Values(FitCase{{540, 960}, {0, 0, 540, 960}},
                                         FitCase{{1000, 960}, {230, 0, 540, 960}},
                                         FitCase{{540, 1200}, {0, 120, 540, 960}},
                                         FitCase{{2160, 3840}, {0, 0, 2160, 3840}}));

struct ChoiceCase {
  const char* glRenderer;
  bool sdlSoftware, forced;
  bool accelerated;
};

class RendererChoice : public testing::TestWithParam<ChoiceCase> {};

// Left to choose, a window keeps its accelerated renderer only where a GPU
// rasterizes; asked for by name, whatever rasterizes.
TEST_P(RendererChoice, KeepsTheAcceleratedRendererOnlyOverAGpu) {
  const ChoiceCase& c = GetParam();
  const RendererVerdict v = ChooseRenderer(c.sdlSoftware, c.glRenderer, c.forced);
  EXPECT_EQ(v.accelerated, c.accelerated) << c.glRenderer << ": " << v.why;
  EXPECT_FALSE(v.why.empty());
  if (*c.glRenderer) {
    EXPECT_NE(v.why.find(c.glRenderer), std::string::npos) << v.why;
  }
}

INSTANTIATE_TEST_SUITE_P(Renderers, RendererChoice,
                         testing::Values(ChoiceCase{"llvmpipe (LLVM 15.0.6, 256 bits)", false, false, false},
                                         ChoiceCase{"softpipe", false, false, false},
                                         ChoiceCase{"Software Rasterizer (swrast)", false, false, false},
                                         ChoiceCase{"SwiftShader Device (Subzero)", false, false, false},
                                         ChoiceCase{"LLVMPIPE (upper case)", false, false, false},
                                         ChoiceCase{"Phone GPU G57 MC2", false, false, true},
                                         ChoiceCase{"Tile GPU (TM) 610", false, false, true},
                                         // A GPU driver that compiles its shaders with LLVM is still a GPU.
                                         ChoiceCase{"Desktop GPU 6600 (gfx10, LLVM 15.0.6)", false, false, true},
                                         // Not GL's, or its name unread: SDL's word decides.
                                         ChoiceCase{"", false, false, true}, ChoiceCase{"", true, false, false},
                                         // Forced: kept over a CPU rasterizer too.
                                         ChoiceCase{"llvmpipe (LLVM 15.0.6, 256 bits)", false, true, true}));

// The real SDL event path, on SDL's display-less video driver.
class Window : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    window = SdlWindow::Open({1080, 1920}, "test", WindowDrawing::Software);
    ASSERT_TRUE(window);
    window->ShowSurfaceOf(&backend);
    size = window->windowSize();
  }
  // Window point of a screen point.
  Vec2 At(Vec2 screen) const {
    PixelRect f = FitRect(size, {1080, 1920});
    return {f.x + screen.x * f.width / 1080, f.y + (1920 - screen.y) * f.height / 1920};
  }

  // Declared before the window, so it is destroyed after the window that was given its address.
  SdlRenderBackend backend;
  std::unique_ptr<SdlWindow> window;
  Vec2 size;
  Input input;
};

// The frame shows on the window's own pixels the right way up, red as red
// and blue as blue, whatever order the window keeps its channels in.
TEST_F(Window, PortraitWindowAndItsFrame) {
  EXPECT_GT(size.y, size.x);
  EXPECT_NEAR(size.x / size.y, 1080.0f / 1920.0f, 0.01f);
  backend.BeginFrame(1080, 1920, {0, 0, 1, 1});
  const Vertex top[] = {{{0, 960}, {0, 0}, {255, 0, 0, 255}},
                        {{1080, 960}, {0, 0}, {255, 0, 0, 255}},
                        {{1080, 1920}, {0, 0}, {255, 0, 0, 255}},
                        {{0, 1920}, {0, 0}, {255, 0, 0, 255}}};
  const int indices[] = {0, 1, 2, 0, 2, 3};
  backend.DrawGeometry(nullptr, top, indices, nullptr);
  backend.EndFrame();
  window->Present();
  SDL_Surface* shown = SDL_GetWindowSurface(window->screen()->window);
  ASSERT_TRUE(shown);
  const auto colour = [&](Vec2 screen) {
    const Vec2 p = At(screen);
    std::uint32_t word = 0;
    std::memcpy(&word,
                static_cast<const std::uint8_t*>(shown->pixels) + static_cast<int>(p.y) * shown->pitch +
                    static_cast<int>(p.x) * 4,
                4);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(word, shown->format, &r, &g, &b);
    return std::array<int, 3>{r, g, b};
  };
  EXPECT_EQ(colour({540, 1500}), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(colour({540, 400}), (std::array<int, 3>{0, 0, 255}));
}

TEST_F(Window, MouseBecomesThePointer) {
  using S = SdlWindow::Simulated;
  window->Simulate(S::MouseDown, At({100, 1800}));
  input.BeginFrame();
  window->PollEvents(input);
  EXPECT_TRUE(input.pointerPressed());
  EXPECT_TRUE(input.pointerHeld());
  EXPECT_NEAR(input.pointerPosition().x, 100, 3);
  EXPECT_NEAR(input.pointerPosition().y, 1800, 3);

  window->Simulate(S::MouseMove, At({540, 960}));
  input.BeginFrame();
  window->PollEvents(input);
  // The press belongs to the frame that polled it; a move alone does not repeat it.
  EXPECT_FALSE(input.pointerPressed());
  EXPECT_NEAR(input.pointerPosition().x, 540, 3);
  EXPECT_NEAR(input.pointerPosition().y, 960, 3);

  // Three events in one poll each leave their own mark, and Escape counts as back, not as quit.
  window->Simulate(S::MouseUp, At({540, 100}));
  window->Simulate(S::RightDown, At({540, 100}));
  window->Simulate(S::Escape);
  input.BeginFrame();
  window->PollEvents(input);
  EXPECT_TRUE(input.pointerReleased());
  EXPECT_FALSE(input.pointerHeld());
  EXPECT_NEAR(input.pointerPosition().y, 100, 3);
  EXPECT_TRUE(input.rightButtonPressed());
  EXPECT_TRUE(input.backPressed());
  EXPECT_FALSE(window->quitRequested());
}

TEST_F(Window, FingerBecomesThePointerAndQuitEnds) {
  using S = SdlWindow::Simulated;
  // Down and move arrive in the same poll: the press is kept and the position is the later one.
  window->Simulate(S::FingerDown, At({300, 400}));
  window->Simulate(S::FingerMove, At({320, 500}));
  input.BeginFrame();
  window->PollEvents(input);
  EXPECT_TRUE(input.pointerPressed());
  EXPECT_NEAR(input.pointerPosition().x, 320, 3);
  EXPECT_NEAR(input.pointerPosition().y, 500, 3);
  window->Simulate(S::FingerUp, At({320, 500}));
  window->Simulate(S::Quit);
  input.BeginFrame();
  // Quit makes PollEvents return false, yet the finger lift queued before it still reaches the
  // input.
  EXPECT_FALSE(window->PollEvents(input));
  EXPECT_TRUE(input.pointerReleased());
  EXPECT_TRUE(window->quitRequested());
}

// F11 and Alt+Enter each switch fullscreen on and off; neither is the back
// key, and the back key switches nothing.
TEST_F(Window, F11AndAltEnterToggleFullscreen) {
  using S = SdlWindow::Simulated;
  const struct {
    S key;
    bool fullscreen;
  } steps[] = {{S::F11, true},    {S::F11, false},      {S::AltEnter, true},
               {S::Escape, true}, {S::AltEnter, false}, {S::Escape, false}};
  for (const auto& step : steps) {
    window->Simulate(step.key);
    input.BeginFrame();
    window->PollEvents(input);
    EXPECT_EQ(window->fullscreen(), step.fullscreen) << static_cast<int>(step.key);
    EXPECT_EQ(input.backPressed(), step.key == S::Escape) << static_cast<int>(step.key);
  }
}

}  // namespace
}  // namespace engine
