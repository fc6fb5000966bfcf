#pragma once
// The game scene's HUD, placed from the "play" and "hud" screens of the
// layout, all under one group at the canvas's bottom-left:
//
//   HUD
//     Progress        the satisfaction meter (scaled root): frame, Icons
//                     (sad, happy), BarHolder > Bar
//     LevelParents    the level row's track and dots; then its label and text
//     touchpad        the touch-pad indicator, its dot (touchpad/dot) as its child 0
//     coin            the coin pulse
//     Buttons         what hides at a customer's first cut (UIButtonMng's root):
//       btnSettings, vibrationBtn, soundBtn, btnShop, btnCollection > loveFill
//     goldPanel > coin, Text   slides away with the HUD rather than fading
//                     with it, so that it shows whole when it peeks in for a
//                     collected coin while the HUD is hidden
//
// The buttons carry Button widgets. A setting fold-out (vibrationBtn,
// soundBtn) is a button without an image of its own whose child 0, "Icon",
// shows its picture; both start closed unless the look opens them.
// AddHudComponents makes the HUD play: the HUD's components on those
// objects, wired to each other; the shop and collection buttons do nothing yet.

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "game/scenes/Composer.h"
#include "game/ui/ShockSettingBtn.h"
#include "game/ui/SoundSettingBtn.h"
#include "game/ui/UIButtonMng.h"

namespace game {

/// What the HUD shows when built.
struct HudLook {
  float meter = 0;        // the bar's width in layout units of the bar (835 is full)
  int litLevelChild = 0;  // level-row children up to this index show their lit sprite
  std::string levelText = "Level 1";
  float loveFill = 0;         // 0..1, the collection button's love fill
  bool settingsOpen = false;  // the vibration and sound buttons shown
  std::string coinText = "0";
};

/// What BuildHud made; a part the layout lacks is null.
struct HudParts {
  engine::SceneObject* root = nullptr;
  engine::SceneObject* meter = nullptr;
  engine::SceneObject* sadIcon = nullptr;
  engine::SceneObject* happyIcon = nullptr;
  engine::SceneObject* barHolder = nullptr;
  engine::SceneObject* bar = nullptr;
  engine::SceneObject* levelParents = nullptr;
  std::vector<engine::SceneObject*> levelChildren;  // the track, then the dots (null where missing)
  engine::SceneObject* levelLabel = nullptr;
  engine::SceneObject* levelText = nullptr;
  engine::SceneObject* touchpad = nullptr;
  engine::SceneObject* touchpadDot = nullptr;
  engine::SceneObject* coinPulse = nullptr;
  engine::SceneObject* buttons = nullptr;
  engine::SceneObject* btnShop = nullptr;
  engine::SceneObject* btnCollection = nullptr;
  engine::SceneObject* loveFill = nullptr;
  engine::SceneObject* btnSettings = nullptr;
  engine::SceneObject* vibrationBtn = nullptr;
  engine::SceneObject* soundBtn = nullptr;
  engine::SceneObject* goldPanel = nullptr;
  engine::SceneObject* goldCoin = nullptr;
  engine::SceneObject* coinText = nullptr;
};

/// Builds the HUD under `canvas`.
HudParts BuildHud(Composer& composer, engine::SceneObject& canvas, const HudLook& look);

/// The HUD's components, added by AddHudComponents.
struct HudComponents {
  UIButtonMng* uiButtonMng = nullptr;
  ShockSettingBtn* shockSettingBtn = nullptr;
  SoundSettingBtn* soundSettingBtn = nullptr;
};

/// Adds UIButtonMng to the buttons' root and the setting components to the
/// fold-outs, with their icons, and binds the settings button to open and
/// close both fold-outs. Call it inside the scene's build. A part the layout
/// lacked gets nothing (with a warning line), and without the buttons' root,
/// both fold-outs and the gold panel there is no UIButtonMng: the game checks
/// its art before the first scene (CheckBuiltArt), so only tools and tests
/// meet such a layout. The sound button reaches the scene's AudioManager when
/// pressed.
HudComponents AddHudComponents(Composer& composer, const HudParts& parts);

}  // namespace game
