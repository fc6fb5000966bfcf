#pragma once
// The hair-layout generator: turns the picture on screen into hair dots.
//
// Before its first tick it starts one routine that waits for the end of the
// first frame, captures the whole screen, writes the capture as a PNG file
// (`captureFile`: "texture" in the working directory unless a tool names
// another), and then samples the capture every 13 pixels (x outer, y inner,
// from the bottom-left). Light samples
// (all channels >= 0.5) become copies of `TrueHair` under `rectTrue`, dark
// ones (red < 0.5, blue not exactly 1) copies of `FasleHair` under
// `rectFasle`, each shifted right and up by the same random 0..4 pixels; the
// jitter is drawn from the game's random source for every sample, dot or not.
// If the screen cannot be read or the file cannot be written, the routine
// logs the error and places no dot.
//
// The scene it runs in uses an overlay canvas, so world positions are screen
// pixels.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class HairSetTools : public engine::Copyable<HairSetTools> {
 public:
  /// Template of a false-hair dot (an inactive object of the scene).
  engine::Ref<engine::SceneObject> FasleHair;
  /// Template of a true-hair dot.
  engine::Ref<engine::SceneObject> TrueHair;
  /// Receives the false-hair dots.
  engine::Ref<engine::SceneObject> rectFasle;
  /// Receives the true-hair dots.
  engine::Ref<engine::SceneObject> rectTrue;

  /// Grid step of the samples, in screen pixels.
  static constexpr int kStep = 13;
  /// Name of the capture file written in the working directory.
  static constexpr const char* kCaptureFile = "texture";
  /// Where the capture goes.
  std::string captureFile = kCaptureFile;

  void BeforeFirstTick() override;
  void RemapReferences(const engine::CopyMap& map) override;

 private:
  engine::Routine Generate();
  void Place(const engine::SceneObject& original, engine::SceneObject& parent, engine::Vec3 world);
};

}  // namespace game
