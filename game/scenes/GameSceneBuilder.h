#pragma once
// The game scene (kGameScene) and its play screen. The play screen is the
// background, the customer, the HUD and the clipper, in that draw order,
// under the scene's camera-mode canvas:
//
//   Canvas
//     background
//     HeadGroup     the customer (CustomerBuilder.h), as the mock-ups show it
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
#include "game/scenes/LevelBuilder.h"
#include "game/scenes/ShopBuilder.h"
#include "game/scenes/WinPanelBuilder.h"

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
  engine::SceneObject* canvas = nullptr;
  engine::SceneObject* customers = nullptr;  // where customers stand, stretched over the canvas
  HudParts hud;
  engine::SceneObject* clippers = nullptr;      // the sixteen skins' container (ClipperBuilder.h)
  engine::SceneObject* clipper = nullptr;       // the skin in use
  engine::SceneObject* collection = nullptr;    // the collection screen's root (CollectionBuilder.h), closed
  engine::SceneObject* gameManager = nullptr;   // GameManager
  engine::SceneObject* mouseManager = nullptr;  // MouseManager
  engine::SceneObject* audioManager = nullptr;  // AudioManager and its three sources
  LevelParts levels;                            // LevelManager and what it drives (LevelBuilder.h)
  WinPanelParts winPanel;                       // ScreenshotManager and its panel (WinPanelBuilder.h)
  ShopParts shop;                               // ShopPanelManager and the entries (ShopBuilder.h)
  engine::SceneObject* dataManager = nullptr;   // DataManager
  engine::SceneObject* receiver = nullptr;      // the host's messages arrive here
};

/// Builds the game scene:
///
///   Canvas
///     background
///     Customers     the customer on screen (and, during an exchange, the one leaving)
///       Placeholder the sign the scene loads with, until the first customer (LevelBuilder.h)
///     HUD           meter (ProgressManager, the end icons' ProgressAnimation),
///                   level row with its clips, touch-pad indicator, Buttons (AddHudComponents)
///     Coins         where the collectible coins appear
///     Mouse         the clipper skins, skin 0 in use
///     LoseText, VIP the loss message and the VIP banner, inactive
///     WinMask, WinPanel  the win panel (ScreenshotManager), inactive
///     Collection    the collection screen, closed; the HUD's collection button opens it
///     Shop          the clipper shop (ShopPanelManager), closed; the HUD's
///                   shop button opens it
///   GameManager, MouseManager, AudioManager, LevelManager, DataManager, the host receiver
///
/// and registers the hair layouts, the customer templates and the coin. The
/// level manager places the first customer before the first frame tick.
GameSceneParts BuildGameScene(engine::Engine& engine);

}  // namespace game
