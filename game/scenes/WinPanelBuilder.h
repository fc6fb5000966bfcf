#pragma once
// The win panel, placed from the "winPanel" screen of the layout:
//
//   WinMask          an invisible blocker over the canvas, drawn below the panel
//   WinPanel         the panel object over the canvas (ScreenshotManager once
//                    the components are added); carries the panel's rotation
//     Body           child 0, the card and its contents (scaled about its
//                    centre); its own picture is the shade over the scene
//                    behind the card: Card (the card's picture), ribbon and
//                    its outlined title, photo frame and photo, star counter
//                    and its text, heart target, skinIcon (child 0 its frame,
//                    child 1 the icon), firstADSBtn, nextADSBtn, nextLevelBtn
//                    (Button; child 0 the image, child 1 the label),
//                    getSkinPanel (child 0 its plate, child 1 the icon, child 2
//                    the label)
//     Heart          the heart every flying heart copies: inactive, anchored at
//                    the panel's bottom-left corner
//
// BuildWinPanel makes the objects and shows a look (the mock-ups use it as it
// is); AddWinPanelComponents makes the panel work.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/io/Texture.h"
#include "game/scenes/Composer.h"
#include "game/ui/ScreenshotManager.h"

namespace game {

class ShopToggle;

/// What the win panel shows when built.
struct WinPanelLook {
  std::shared_ptr<engine::Texture> photo;  // the finished haircut
  std::string stars = "0";                 // the star counter's text
  std::string skinIcon = "shop/icon1";     // the clipper skin on offer
  std::string offer = "free";  // the buttons shown: "free" or "ad" (an offer and next), "next" alone, or "none"
  bool granted = false;        // the granted clipper's plate is shown
};

/// What BuildWinPanel made; a part the layout lacks is null.
struct WinPanelParts {
  engine::SceneObject* root = nullptr;
  engine::SceneObject* mask = nullptr;
  engine::SceneObject* body = nullptr;
  engine::SceneObject* ribbon = nullptr;
  engine::SceneObject* ribbonText = nullptr;
  engine::SceneObject* photoFrame = nullptr;
  engine::SceneObject* photo = nullptr;
  engine::SceneObject* starCounter = nullptr;
  engine::SceneObject* starText = nullptr;
  engine::SceneObject* heartTarget = nullptr;
  engine::SceneObject* heart = nullptr;
  engine::SceneObject* skinIcon = nullptr;  // the offer's group
  engine::SceneObject* skinIconFrame = nullptr;
  engine::SceneObject* skinIconImage = nullptr;
  engine::SceneObject* firstADSBtn = nullptr;
  engine::SceneObject* firstADSText = nullptr;
  engine::SceneObject* nextADSBtn = nullptr;
  engine::SceneObject* nextADSText = nullptr;
  engine::SceneObject* nextLevelBtn = nullptr;
  engine::SceneObject* nextLevelText = nullptr;
  engine::SceneObject* getSkinPanel = nullptr;
  engine::SceneObject* getSkinIcon = nullptr;
  engine::SceneObject* getSkinText = nullptr;
};

/// Builds the win panel under `canvas`.
WinPanelParts BuildWinPanel(Composer& composer, engine::SceneObject& canvas, const WinPanelLook& look);

/// Adds ScreenshotManager to the panel and wires it: `shopEntries[k]` is the
/// shop's entry of clipper k, `clippers` their container, `loveFill` the
/// collection button's love fill. Leaves the panel inactive. Call it inside
/// the scene's build. nullptr with a warning line, and nothing added, when
/// the layout lacked a part of the panel.
ScreenshotManager* AddWinPanelComponents(const WinPanelParts& parts, const std::vector<ShopToggle*>& shopEntries,
                                         engine::SceneObject* clippers, engine::Image* loveFill);

}  // namespace game
