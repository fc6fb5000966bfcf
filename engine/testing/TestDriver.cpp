/*
 * Runs an engine frame by frame under scripted input. The pointer methods only append to the
 * Feeder's queue, and nothing reaches the engine's input until a Step runs the input phase. Tap
 * and Drag step between their events so that press, moves and release fall in separate frames.
 */
#include "engine/testing/TestDriver.h"

#include <deque>

#include "engine/render/RenderSystem.h"
#include "engine/runtime/Runtime.h"

namespace engine {

// Applies queued pointer events in the input phase: everything queued before
// a Step lands at the start of that frame.
class TestDriver::Feeder : public System {
 public:
  struct Event {
    enum Kind { Down, Move, Up, Back, Right, FrameBreak } kind;
    Vec2 at;
  };
  std::deque<Event> queue;

  void Run(Phase phase, Engine& engine) override {
    if (phase != Phase::Input) return;
    Input& in = engine.input();
    while (!queue.empty()) {
      // Copied and popped before it is dispatched, so the queue no longer holds an event that is
      // being handled.
      Event e = queue.front();
      queue.pop_front();
      if (e.kind == Event::FrameBreak) break;
      switch (e.kind) {
        case Event::Down:
          in.PointerDown(e.at);
          break;
        case Event::Move:
          in.PointerMove(e.at);
          break;
        case Event::Up:
          in.PointerUp(e.at);
          break;
        case Event::Back:
          in.BackKey();
          break;
        case Event::Right:
          in.RightButtonDown();
          break;
        case Event::FrameBreak:
          break;
      }
    }
  }
};

TestDriver::TestDriver(EngineConfig config) : engine_(config) {
  // Added before the standard systems; the pointer is kept so that the event methods can reach the
  // queue.
  feeder_ = &engine_.EmplaceSystem<Feeder>();
  runtime::InstallStandardSystems(engine_);
}

void TestDriver::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_.Step(1.0f / 60.0f);
}

bool TestDriver::StepUntil(const std::function<bool()>& done, int maxFrames) {
  // The condition is tested before each frame and once more after the last, so one that already
  // holds costs no frame and maxFrames = 0 still tests it.
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Step();
  }
  return done();
}

void TestDriver::Down(Vec2 s) { feeder_->queue.push_back({Feeder::Event::Down, s}); }
void TestDriver::Move(Vec2 s) { feeder_->queue.push_back({Feeder::Event::Move, s}); }
void TestDriver::Up(Vec2 s) { feeder_->queue.push_back({Feeder::Event::Up, s}); }
// Back and right-click events carry an empty point, which Run does not read.
void TestDriver::Back() { feeder_->queue.push_back({Feeder::Event::Back, {}}); }
void TestDriver::RightClick() { feeder_->queue.push_back({Feeder::Event::Right, {}}); }

void TestDriver::Tap(Vec2 s) {
  Down(s);
  Step();
  Up(s);
  Step();
}

void TestDriver::Drag(Vec2 from, Vec2 to, int frames) {
  Down(from);
  Step();
  for (int i = 1; i <= frames; ++i) {
    // From x = 0 to 100 in 4 frames the moves land at 25, 50, 75 and 100, so the last one is
    // already at `to`. With `frames` 0 the loop, and its division, is skipped.
    Move(from + (to - from) * (static_cast<float>(i) / frames));
    Step();
  }
  Up(to);
  Step();
}

SceneObject* TestDriver::Find(std::string_view path) const {
  auto slash = path.find('/');
  // "Canvas/Panel/Button" gives "Canvas" here and "Panel/Button" below; without a slash, npos
  // takes the whole path.
  std::string_view rootName = path.substr(0, slash);
  for (SceneObject* root : engine_.Roots()) {
    if (root->name() != rootName) continue;
    if (slash == std::string_view::npos) return root;
    // A miss moves on to the next root, since several roots may share a name.
    if (SceneObject* found = root->FindChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

Texture TestDriver::Capture() {
  // Must come before Step, which runs the frame that is then read back.
  engine_.RequestPicture();
  Step();
  RenderSystem* render = engine_.Get<RenderSystem>();
  return render->CaptureScreen({{0, 0}, engine_.screenSize()});
}

}  // namespace engine
