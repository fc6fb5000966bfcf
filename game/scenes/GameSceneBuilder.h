#pragma once
// The game scene (kGameScene) and its play screen. The play screen is the
// background, the customer, the HUD and the clipper, in that draw order,
// under the scene's camera-mode canvas:
//
//   Canvas
//     background
//     HeadGroup     the customer (CustomerBuilder.h)
//     HUD           (HudBuilder.h)
//     Mouse         the sixteen clipper skins (ClipperBuilder.h)
//
// BuildGameScene is the one place that wires the scene's references: the
// builders below it make objects and return them; the components that play
// the game get their references to those objects here, and nowhere else.

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "game/scenes/ClipperBuilder.h"
#include "game/scenes/Composer.h"
#include "game/scenes/CustomerBuilder.h"
#include "game/scenes/HudBuilder.h"

namespace game {

/// What the play screen shows when built.
struct PlayLook {
  CustomerLook customer;
  HudLook hud;
  int clipper = 0;  // the clipper skin in use
};

/// What BuildPlayScreen made.
struct PlayScreenParts {
  engine::SceneObject* background = nullptr;
  CustomerParts customer;
  HudParts hud;
  ClipperParts clippers;
  engine::SceneObject* clipper = nullptr;  // the skin in use
};

/// Builds the play screen under `canvas`. The hair templates must be
/// registered (RegisterHairLayoutTemplates).
PlayScreenParts BuildPlayScreen(Composer& composer, engine::SceneObject& canvas, const PlayLook& look);

/// What BuildGameScene made.
struct GameSceneParts {
  engine::SceneObject* dataManager = nullptr;  // the object with the DataManager
};

/// Builds the game scene. Until the haircut's components are in, the
/// engine's demo scene stands in for the play screen; the data manager is
/// there already, so that the first start creates the save file.
GameSceneParts BuildGameScene(engine::Engine& engine);

}  // namespace game
