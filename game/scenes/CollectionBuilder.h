#pragma once
// The photo collection, placed from the "collection" screen of the layout
// under one panel object covering the canvas: background, title ribbon,
// close button, love badge, and the clipped viewport with the progress track,
// bar and nodes and one entry per layout entry (background, frame with the
// photo or its locks, name plate with the name or its lock).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/io/Texture.h"
#include "game/scenes/Composer.h"

namespace game {

/// What the collection shows when built.
struct CollectionLook {
  /// Names of the unlocked entries: entry i is unlocked when i < names.size().
  std::vector<std::string> names;
  /// Photos of the unlocked entries, by index (a missing one draws blank).
  std::vector<std::shared_ptr<engine::Texture>> photos;
  /// The progress bar's length in layout units (235 per threshold reached).
  float bar = 0;
  std::string loveText = "0";
};

/// What BuildCollection made; a part the layout lacks is null.
struct CollectionParts {
  engine::SceneObject* root = nullptr;
  engine::SceneObject* bg = nullptr;
  engine::SceneObject* title = nullptr;
  engine::SceneObject* close = nullptr;
  engine::SceneObject* loveNum = nullptr;
  engine::SceneObject* loveText = nullptr;
  engine::SceneObject* viewport = nullptr;
  engine::SceneObject* track = nullptr;
  engine::SceneObject* bar = nullptr;
  std::vector<engine::SceneObject*> nodes;
  std::vector<engine::SceneObject*> entries;
};

/// Builds the collection under `canvas`.
CollectionParts BuildCollection(Composer& composer, engine::SceneObject& canvas, const CollectionLook& look);

}  // namespace game
