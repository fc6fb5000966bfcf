#pragma once
// The hair-layout generator's scene: an overlay canvas (world = screen
// pixels) showing a picture over the whole screen, the two parents of the
// generated dots, the two dot templates and the HairSetTools component.
//
//   Canvas            overlay canvas, HairSetTools
//     Picture         full-screen Image of the picture
//     rectFasle       receives the false-hair dots (full screen)
//     rectTrue        receives the true-hair dots (full screen)
//     FasleHair       inactive template: a small Image of the false-hair dot
//     TrueHair        inactive template: a small Image of the true-hair dot

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"

namespace game {

/// Builds the scene around `picture` (drawn with point sampling, so that a
/// picture of the screen's size reaches the capture pixel for pixel); the
/// generator writes its capture to `captureFile` ("texture": the working
/// directory's).
void BuildHairLayoutScene(engine::Engine& engine, std::shared_ptr<engine::Sprite> picture,
                          const std::string& captureFile = "texture");

/// The dots placed so far, in screen pixels, in the order they were made.
struct GeneratedHair {
  std::vector<engine::Vec2> falseDots;
  std::vector<engine::Vec2> trueDots;
};

/// Reads the dots under the tool's two parents in the current scene (empty
/// when the scene has no HairSetTools).
GeneratedHair CollectHairDots(const engine::Engine& engine);

}  // namespace game
