#pragma once
// The photo collection, placed from the "collection" screen of the layout
// under one root covering the canvas:
//
//   Collection          the root the HUD's collection button activates
//                       (ScheduleManager once the components are added)
//     bg, title, close (Button), the love badge and its number (Text)
//     Viewport          the clipped scroll area: ScrollView (vertical)
//       Content         the scroll content, the bar's parent
//         Entries       child 0: the entry column
//           Entry0..11  entry i at 235 i + 117.5 above the column's bottom:
//                       its background Image; child 0 Frame (the frame and
//                       its name plate): child 0 Photo (Image; children: the
//                       three locked decorations), child 1 Name (Text; child:
//                       its lock)
//         track, Bar (pivot at its bottom), the twelve threshold nodes
//     fadeTop, fadeBottom  over the viewport's ends, so rows fade out there
//
// BuildCollection makes the objects and the engine widgets and shows a look
// (the mock-ups use it as it is); AddCollectionComponents makes the screen
// work.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Sprite.h"
#include "game/scenes/Composer.h"
#include "game/ui/ScheduleManager.h"

namespace game {

/// What the collection shows when built.
struct CollectionLook {
  /// The total shown; the bar's height follows it.
  std::int32_t loveStar = 0;
  /// Names of the unlocked entries: entry i is unlocked when i < names.size().
  std::vector<std::string> names;
  /// Photos of the unlocked entries, by index (a missing one keeps the locked picture).
  std::vector<std::shared_ptr<engine::Sprite>> photos;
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
  engine::SceneObject* content = nullptr;
  engine::SceneObject* column = nullptr;
  engine::SceneObject* track = nullptr;
  engine::SceneObject* bar = nullptr;
  std::vector<engine::SceneObject*> nodes;
  std::vector<engine::SceneObject*> entries;
};

/// Builds the collection under `canvas`.
CollectionParts BuildCollection(Composer& composer, engine::SceneObject& canvas, const CollectionLook& look);

/// Adds ScheduleManager to the root (the bar, the love number, the layout's
/// unlocked colour), binds `openButton` to open the screen and the close
/// button to close it, and closes the screen. Call it inside the scene's
/// build. nullptr with a warning line, and nothing added, when the layout
/// lacked a part of the screen.
ScheduleManager* AddCollectionComponents(Composer& composer, const CollectionParts& parts,
                                         engine::SceneObject& openButton);

}  // namespace game
