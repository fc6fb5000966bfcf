#pragma once
// The clipper shop, placed from the "shop" screen of the layout under one
// root covering the canvas:
//
//   Shop                the root the HUD's shop button activates
//     panel, title
//     tabEpic, tabCommon  page tabs (Button), each with its icon and label
//     Scroll            the clipped viewport: ScrollView (horizontal), and
//                       ShopPanelManager once the components are added
//       LayoutOne       the content, two pages wide: the epic page (clippers
//                       8-15) on the left half, the common page (0-7) on the right
//         Entry0..15    child k is clipper k: its background Image, a Toggle in
//                       the root's ToggleGroup, (ShopToggle); child 0 the icon,
//                       child 1 the highlight (the toggle's graphic), child 2
//                       the check mark (shown while the toggle is on)
//     pageDots          one per page
//     Buy               Button; child 0 its image, child 1 its label
//     close             Button
//     Mask              an invisible blocker over the whole shop, close
//                       button included; off until an unlock runs
//
// BuildShop makes the objects and the engine widgets and shows a look (the
// mock-ups use it as it is); AddShopComponents makes the shop work.

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "game/scenes/Composer.h"
#include "game/ui/ShopPanelManager.h"

namespace game {

/// What the shop shows when built.
struct ShopLook {
  std::string page = "epic";  // the page shown: "common" or "epic"
  int selected = 0;           // the clipper in use (highlighted and checked)
  int unlockedBelow = 1;      // clippers 0 .. unlockedBelow-1 are unlocked
};

/// What BuildShop made; a part the layout lacks is null.
struct ShopParts {
  engine::SceneObject* root = nullptr;
  engine::SceneObject* panel = nullptr;
  engine::SceneObject* title = nullptr;
  engine::SceneObject* close = nullptr;
  engine::SceneObject* tabEpic = nullptr;
  engine::SceneObject* tabCommon = nullptr;
  engine::SceneObject* viewport = nullptr;    // the scroll area
  engine::SceneObject* content = nullptr;     // layoutOne
  std::vector<engine::SceneObject*> entries;  // entry k is clipper k
  std::vector<engine::SceneObject*> pageDots;
  engine::SceneObject* buy = nullptr;
  engine::SceneObject* buyImage = nullptr;
  engine::SceneObject* buyText = nullptr;
  engine::SceneObject* mask = nullptr;
};

/// Builds the shop under `canvas`.
ShopParts BuildShop(Composer& composer, engine::SceneObject& canvas, const ShopLook& look);

/// Adds ShopPanelManager to the scroll area and a ShopToggle to every entry
/// (entry k stands for `clippers[k]`, its icon the layout's), binds the tabs
/// and keeps the tabs and page dots showing the nearer page. Call it inside
/// the scene's build. nullptr with a warning line, and nothing added, when
/// the layout lacked a part of the shop.
ShopPanelManager* AddShopComponents(Composer& composer, const ShopParts& parts,
                                    const std::vector<engine::SceneObject*>& clippers);

}  // namespace game
