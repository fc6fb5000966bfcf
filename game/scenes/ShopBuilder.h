#pragma once
// The clipper shop, placed from the "shop" screen of the layout under one
// panel object covering the canvas: panel, title, close button, the two page
// tabs, the clipped viewport with the shown page's entries, the page dots and
// the unlock button with its label.

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "game/scenes/Composer.h"

namespace game {

/// What the shop shows when built.
struct ShopLook {
  std::string page = "common";  // the page shown: "common" or "epic"
  int selected = 0;             // the clipper in use (highlighted and checked)
  int unlockedBelow = 1;        // clippers 0 .. unlockedBelow-1 are unlocked
};

/// What BuildShop made; a part the layout lacks is null.
struct ShopParts {
  engine::SceneObject* root = nullptr;
  engine::SceneObject* panel = nullptr;
  engine::SceneObject* title = nullptr;
  engine::SceneObject* close = nullptr;
  engine::SceneObject* tabEpic = nullptr;
  engine::SceneObject* tabCommon = nullptr;
  engine::SceneObject* viewport = nullptr;
  std::vector<engine::SceneObject*> entries;  // the shown page's entries, in layout order
  std::vector<engine::SceneObject*> pageDots;
  engine::SceneObject* buy = nullptr;
  engine::SceneObject* buyText = nullptr;
};

/// Builds the shop under `canvas`.
ShopParts BuildShop(Composer& composer, engine::SceneObject& canvas, const ShopLook& look);

}  // namespace game
