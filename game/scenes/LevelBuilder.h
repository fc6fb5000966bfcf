#pragma once
// The level loop's part of the game scene: the level manager and what it
// drives, placed from the "play" and "vip" screens of the layout.
//
//   Canvas
//     ...
//     Customers     Placeholder (`initObj`): a hanging sign, nobody in the chair yet
//     HUD           LevelParents (the row): Track > Glow, three dots and the
//                   big dot, each dot > Lit; their clips (see assets/clips)
//     Coins         where coins appear, over the HUD, in the gold panel's space
//     ...
//     LoseText      the loss message: the panel with its text, inactive
//     VIP           the VIP banner with VIPAnimation, inactive (VipBuilder.h)
//   LevelManager
//
// and the coin template "Coin": the pulsing coin picture, CoinAnimation
// showing the collected picture, anchored at its parent's bottom-left.

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "game/scenes/Composer.h"
#include "game/scenes/HudBuilder.h"
#include "game/scenes/LayoutData.h"

namespace game {

/// The loss message the level manager shows.
inline constexpr const char* kLoseMessage = "Oops! Try again";

/// What BuildLevelLoop made.
struct LevelParts {
  engine::SceneObject* levelManager = nullptr;  // the object with LevelManager
  engine::SceneObject* placeholder = nullptr;
  engine::SceneObject* coins = nullptr;
  engine::SceneObject* loseText = nullptr;
  engine::SceneObject* vip = nullptr;
};

/// Registers the coin template (LevelManager::kCoinTemplate).
void RegisterCoinTemplate(engine::Engine& engine, const LayoutData& data);

/// Gives the level row its lit pictures and clips: row child 0 is named
/// "Track" and gets its "Glow", each dot a "Lit" picture over it, all
/// hidden; each element plays its clip as its default clip.
void AddLevelRowClips(Composer& composer, const HudParts& hud);

/// Builds the placeholder under `customers`, the coin layer just above the
/// HUD, the loss message and the VIP banner at the end of `canvas`, and the
/// level manager wired to them and to the HUD's row and label. Call inside
/// the scene's build, after the HUD.
LevelParts BuildLevelLoop(Composer& composer, engine::SceneObject& canvas, engine::SceneObject& customers,
                          const HudParts& hud);

}  // namespace game
