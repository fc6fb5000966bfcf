#pragma once
// A headless engine with the standard systems and a camera canvas of
// 1080 x 1920 layout units, where layout (0, 0) is screen (540, 960) and a
// layout unit is one screen pixel.

#include <string>
#include <vector>

#include "engine/core/Canvas.h"
#include "engine/render/Image.h"
#include "engine/testing/TestDriver.h"

namespace engine::test {

/// The screen point of a layout point of the canvas.
inline Vec2 Screen(Vec2 layout) { return layout + Vec2{540, 960}; }

struct UiScene {
  TestDriver driver;
  Engine& engine = driver.engine();
  SceneObject* canvas = nullptr;
  std::vector<std::string> heard;  // what the widgets' listeners saw, in order

  UiScene() {
    canvas = &engine.CreateObject("Canvas");
    canvas->Add<Canvas>();
  }

  /// A centre-anchored element with a plain image.
  SceneObject& Box(const char* name, Vec2 position, Vec2 size, SceneObject* parent = nullptr) {
    SceneObject& o = engine.CreateObject(name, parent ? parent : canvas);
    o.SetAnchoredPosition(position);
    o.SetAnchoredSize(size);
    o.Add<Image>();
    return o;
  }
};

}  // namespace engine::test
