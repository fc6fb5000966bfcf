#pragma once
// A real engine drawing through the real software backend, and helpers that
// find what a frame shows.

#include <algorithm>
#include <memory>

#include "engine/core/Canvas.h"
#include "engine/core/Engine.h"
#include "engine/platform/sdl/SdlRenderBackend.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"

namespace engine::test {

inline constexpr Color kRed{1, 0, 0, 1};
inline constexpr Color kGreen{0, 1, 0, 1};

struct Scene {
  explicit Scene(Vec2 screen = {1080, 1920}, Canvas::Mode mode = Canvas::Mode::Camera)
      : engine(EngineConfig{screen}), render(engine.EmplaceSystem<RenderSystem>(std::make_unique<SdlRenderBackend>())) {
    canvas = &engine.CreateObject("Canvas");
    canvas->Add<Canvas>().mode = mode;
    canvas->Get<Canvas>()->Layout();
  }

  /// A centred-anchor element at `position` (layout units from the canvas centre).
  SceneObject& Element(const char* name, Vec2 position, Vec2 size, SceneObject* parent = nullptr) {
    SceneObject& o = engine.CreateObject(name, parent ? parent : canvas);
    o.SetAnchoredPosition(position);
    o.SetAnchoredSize(size);
    return o;
  }
  Image& AddImage(const char* name, Vec2 position, Vec2 size, Color color, SceneObject* parent = nullptr) {
    Image& image = Element(name, position, size, parent).Add<Image>();
    image.color = color;
    return image;
  }
  /// Draws one frame and returns all of it.
  Texture Draw() {
    engine.RequestPicture();
    engine.Step(1 / 60.0f);
    return render.CaptureScreen({{0, 0}, engine.screenSize()});
  }

  Engine engine;
  RenderSystem& render;
  SceneObject* canvas;
};

/// The bounding box of the pixels that match, and how many match.
struct Found {
  PixelRect bounds;
  int count = 0;
};
template <class Match>
Found Find(const Texture& t, Match match) {
  int x0 = t.width(), y0 = t.height(), x1 = -1, y1 = -1, n = 0;
  const std::uint8_t* p = t.pixels().data();
  for (int row = 0; row < t.height(); ++row) {
    const int y = t.height() - 1 - row;  // pixels() runs from the top row
    for (int x = 0; x < t.width(); ++x, p += 4)
      if (match(Rgba8{p[0], p[1], p[2], p[3]})) {
        ++n;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  }
  if (n == 0) return {};
  return {{x0, y0, x1 - x0 + 1, y1 - y0 + 1}, n};
}
inline Found FindColor(const Texture& t, Rgba8 c) {
  return Find(t, [c](Rgba8 p) { return p.r == c.r && p.g == c.g && p.b == c.b; });
}
inline Found FindRed(const Texture& t) { return FindColor(t, {255, 0, 0, 255}); }

}  // namespace engine::test
