// The customer drawn as a kept layer, on a kept frame, shows what drawing it
// afresh every frame shows: while the hair blinks, while a stroke cuts it and
// while customers slide in and out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/platform/sdl/SdlRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "game/levels/LevelManager.h"
#include "tests/game/play/GameSceneFixture.h"

namespace game {
namespace {

using testing::GameScene;

using CachedCustomerTest = testing::GameSceneTest;

// The software backend drawing every layer and every frame afresh.
class FreshBackend : public engine::SdlRenderBackend {
 public:
  FreshBackend() : SdlRenderBackend(false) {}
  bool KeepsLayers() const override { return false; }
};

int MaxDifference(const engine::Texture& a, const engine::Texture& b) {
  int worst = 0;
  for (std::size_t i = 0; i < a.pixels().size(); ++i) worst = std::max(worst, std::abs(a.pixels()[i] - b.pixels()[i]));
  return worst;
}

TEST_F(CachedCustomerTest, DrawsWhatAFreshDrawShowsWhileBlinkingAndCutting) {
  GameScene s({360, 640});
  engine::RenderSystem& layered = *s.engine().Get<engine::RenderSystem>();
  engine::RenderSystem fresh(std::make_unique<FreshBackend>());
  auto& backend = static_cast<engine::SdlRenderBackend&>(layered.backend());
  const engine::Rect screen{{0, 0}, s.engine().screenSize()};
  auto same = [&](const char* what) {
    SCOPED_TRACE(what);
    // Both drawn from the state after the frame (a headless step draws nothing).
    s.driver().Step();
    layered.Render(s.engine());
    fresh.Render(s.engine());
    // Blending into the layer first may round a channel differently where
    // several see-through draws overlap.
    EXPECT_LE(MaxDifference(layered.CaptureScreen(screen), fresh.CaptureScreen(screen)), 4);
  };

  for (int i = 0; i < 3; ++i) same("the hair blinks");
  // On the touch pad: the blink stops, the eyes turn to the finger.
  s.driver().Down({180, 50});
  for (int i = 0; i < 2; ++i) same("the finger down");
  // Back and forth over the hair: dots go, bits fly, the eyes follow.
  const std::size_t before = s.Dots(Hair::True).size() + s.Dots(Hair::False).size();
  for (int i = 0; i <= 12; ++i) {
    s.driver().Move({80.0f + 200.0f * std::abs(1 - (i % 8) / 4.0f), 480.0f + 6 * i});
    same("cutting");
  }
  EXPECT_LT(s.Dots(Hair::True).size() + s.Dots(Hair::False).size(), before) << "the stroke cut";
  for (int i = 0; i < 12; ++i) same("the bits fall and go");
  EXPECT_GE(backend.layerPartRedraws(), 1u) << "a few dots cut: only around them";
  // The next customer slides in as this one slides out: both layers move every frame.
  LevelManager::Instance->LoadOtherHuman();
  for (int i = 0; i < 20; ++i) same("the customers exchanged");
  // A layer that only moves is put from its kept picture at whole pixels.
  EXPECT_GE(backend.layerMoves(), 1u) << "customers sliding: their kept pictures put at each new place";
}

}  // namespace
}  // namespace game
