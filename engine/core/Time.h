#pragma once
// Game time, advanced once per frame by the engine.

#include <cstdint>

namespace engine {

class Time {
 public:
  /// Seconds the current frame lasts.
  float deltaTime() const { return delta_; }
  /// Seconds since the engine started, up to the start of this frame.
  double time() const { return time_; }
  /// Frames started so far (the first frame is 1).
  std::uint64_t frameCount() const { return frames_; }

  /// Starts a new frame of `dt` seconds.
  void Advance(float dt) {
    delta_ = dt;
    time_ += dt;
    ++frames_;
  }

 private:
  float delta_ = 0;
  double time_ = 0;
  std::uint64_t frames_ = 0;
};

}  // namespace engine
