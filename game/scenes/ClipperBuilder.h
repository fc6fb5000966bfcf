#pragma once
// The clipper skins of the game scene: one container over the whole canvas
// and under it the sixteen skins, child k = clipper k (MouseManager.h states
// the contract the controller relies on):
//
//   Mouse            stretched over the canvas, pivot at its centre
//     Mouse0..Mouse15  anchored at the bottom-left corner, pivot on the blade,
//                      tag "Mouse", Image, CircleCollider2D (mover, enabled),
//                      MouseBehavior; only the skin in use starts active, at
//                      (0.2 x W, 0.8 x H)

#include <vector>

#include "engine/core/SceneObject.h"
#include "game/scenes/Composer.h"

namespace game {

/// Number of clipper skins.
inline constexpr int kClipperCount = 16;
/// Radius of a clipper's trigger circle, in layout units: the blade's half width.
inline constexpr float kClipperRadius = 45;

/// What BuildClippers made.
struct ClipperParts {
  engine::SceneObject* container = nullptr;
  std::vector<engine::SceneObject*> skins;  // skin k, k = 0..15
};

/// Builds the container and the sixteen skins under `canvas`; skin `inUse`
/// starts active.
ClipperParts BuildClippers(Composer& composer, engine::SceneObject& canvas, int inUse = 0);

}  // namespace game
