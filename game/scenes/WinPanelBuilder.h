#pragma once
// The win panel, placed from the "winPanel" screen of the layout under one
// panel object covering the canvas: mask, body, ribbon (with its outlined
// text), photo frame and photo, star counter, heart target, skin icon, the
// free-skin and next-level buttons with their labels.

#include <memory>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/io/Texture.h"
#include "game/scenes/Composer.h"

namespace game {

/// What the win panel shows when built.
struct WinPanelLook {
  std::shared_ptr<engine::Texture> photo;  // the finished haircut
  std::string stars = "0";                 // the star counter's text
  std::string skinIcon = "shop/icon1";     // the clipper skin on offer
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
  engine::SceneObject* skinIconFrame = nullptr;
  engine::SceneObject* skinIcon = nullptr;
  engine::SceneObject* firstADSBtn = nullptr;
  engine::SceneObject* firstADSText = nullptr;
  engine::SceneObject* nextLevelBtn = nullptr;
  engine::SceneObject* nextLevelText = nullptr;
};

/// Builds the win panel under `canvas`.
WinPanelParts BuildWinPanel(Composer& composer, engine::SceneObject& canvas, const WinPanelLook& look);

}  // namespace game
