#pragma once
// The start-up screen: the splash picture under a full-screen canvas, the
// game's title drawn by the engine over it, the start-up logic (SplashScene)
// on the canvas, and the host's receiver object (kept across scene loads).
//
//   Canvas        canvas (camera mode), SplashScene
//     Splash      full-screen Image of art/play/splash.png
//     Title       the outlined title (play/splash in the layout)
//     WaitBar     a track whose Fill fills over the wait, Snip riding its end
//   AndroidHelper the receiver object
//
// While it shows, the game scene's art is decoded on a worker
// (DecodeGameSceneArtAhead).

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderSystem.h"

namespace game {

class LayoutData;

/// What BuildStartupScene made.
struct StartupParts {
  engine::SceneObject* canvas = nullptr;
  engine::SceneObject* splash = nullptr;
  engine::SceneObject* title = nullptr;
  engine::SceneObject* receiver = nullptr;
};

/// Builds the start-up scene (scene kStartupScene).
StartupParts BuildStartupScene(engine::Engine& engine);

/// Loads the game scene's art of the manifest and decodes it on `render`'s
/// worker, before the scene is built: the play screen, the HUD and the
/// clippers for its first frame, then the collection's and the shop's art,
/// whose pixels are kept in memory from then on.
void DecodeGameSceneArtAhead(engine::RenderSystem& render, const LayoutData& layout);

}  // namespace game
