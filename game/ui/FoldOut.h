#pragma once
// What the two setting fold-out buttons and the HUD share: fades of every
// image among a subtree's active objects, and the fold-out's slide.

#include <functional>

#include "engine/core/SceneObject.h"

namespace game::foldout {

/// Fades every image element among the active objects of `root`'s subtree
/// to `alpha` over `duration`; `done` runs as each of those fades completes.
void FadeImages(engine::SceneObject& root, float alpha, float duration, std::function<void()> done = {});

/// The opening: every image set transparent at once, then faded in over
/// `duration`; the x set to restX - 100 at once, then moved to restX.
void Open(engine::SceneObject& button, float restX, float duration);

/// The closing: the x moves to restX + 100 while every image fades out over
/// `duration`; the button's object is deactivated when a fade completes.
void Close(engine::SceneObject& button, float restX, float duration);

}  // namespace game::foldout
