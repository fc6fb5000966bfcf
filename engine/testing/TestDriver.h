#pragma once
// A headless engine for tests: build a scene, step frames, inject pointer
// events at screen points, find objects by path, capture the frame.
//
//   engine::TestDriver d;            // 1080 x 1920, standard systems
//   d.engine().RegisterScene(0, Build);
//   d.engine().LoadSceneNow(0);
//   d.Tap({540, 960});
//   d.Step(30);
//   Texture frame = d.Capture();

#include <string_view>

#include "engine/core/Engine.h"
#include "engine/io/Texture.h"

namespace engine {

class TestDriver {
 public:
  explicit TestDriver(EngineConfig config = {});
  Engine& engine() { return engine_; }

  /// Runs `frames` frames of 1/60 s.
  void Step(int frames = 1);
  /// Runs frames until `done` holds or `maxFrames` have run; true when it held.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 600);

  /// Pointer events at screen points (origin bottom-left), applied at the
  /// start of the next frame, in order.
  void Down(Vec2 screen);
  void Move(Vec2 screen);
  void Up(Vec2 screen);
  void Back();
  /// The right pointer button goes down (the pointer stays where it is).
  void RightClick();
  /// Down, a frame, then up at the same point, a frame.
  void Tap(Vec2 screen);
  /// Down at `from`, `frames` moves to `to` (one a frame), up at `to`.
  void Drag(Vec2 from, Vec2 to, int frames);

  /// The object at a path of names from a root, "Canvas/Panel/Button";
  /// inactive objects are found too. nullptr when there is none.
  SceneObject* Find(std::string_view path) const;

  /// Draws the next frame and returns it (the whole logical screen, RGB).
  Texture Capture();

 private:
  class Feeder;
  Engine engine_;
  Feeder* feeder_;
};

}  // namespace engine
