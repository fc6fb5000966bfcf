#pragma once
// Player progress in the game scene: loads the save file (or creates it) when
// the scene is created, and stores progress and photos when asked.
//
// Every operation reports a status and writes a log line when it fails; no
// failure is thrown, so a caller's own sequence always goes on.

#include <cstdint>
#include <future>
#include <memory>

#include "engine/core/Component.h"
#include "engine/io/Texture.h"
#include "engine/math/Math.h"
#include "engine/render/Sprite.h"
#include "game/state/SaveFile.h"

namespace game {

class DataManager : public engine::Component {
 public:
  /// Loads the progress from the save file, or creates the file from the
  /// current (default) progress when there is none. Runs at creation, so the
  /// values are in place before any component of the scene reaches BeforeFirstTick.
  void OnCreate() override;

  /// Writes the six live progress values over the save file. NotFound, with
  /// nothing written, when the file has gone missing.
  static FileStatus SaveGameInfo();

  /// Stores `texture` as photo number n (n.png in the data directory),
  /// replacing an earlier photo n of this progress; one of a progress this
  /// run could not load is set aside first (SetAsideOldPhoto).
  static FileStatus Save(const engine::Texture& texture, std::int32_t n);

  /// Save(texture, n) on the photo worker, off the frame: the PNG encoding
  /// and the file's write take longer than a frame on a phone. Photos are
  /// stored in the order asked for. Whoever saves progress naming photo n
  /// waits for the result first, so that a save never names a photo that
  /// is not on disk.
  static std::future<FileStatus> SaveInBackground(engine::Texture texture, std::int32_t n);

  /// Photo number n as a sprite of (0.7 x screen width - 2) pixels square,
  /// pivot at its bottom-left corner; the rectangle is clamped to the picture
  /// when the photo is smaller (taken on a smaller screen). A photo larger
  /// than the 0.7 x screen width it is shown at is decoded scaled down to it
  /// (with a log line), so that no data folder can make the collection
  /// hold more than its shown pixels. Null, with a log line and `status`
  /// set, when the photo is missing (NotFound) or not a readable PNG
  /// (Unreadable). Takes what PrepareTexture read when the file is still
  /// as it was then (waiting for it if need be), else reads it now.
  static std::shared_ptr<engine::Sprite> LoadTexture(std::int32_t n, engine::Vec2 screenSize,
                                                     FileStatus* status = nullptr);

  /// Reads and decodes photo n for LoadTexture on the photo worker, after
  /// any photo still being stored: the collection's opening frame then
  /// only makes textures of pixels already decoded.
  static void PrepareTexture(std::int32_t n, engine::Vec2 screenSize);

  /// Prepares every photo that is stored (the game scene's start).
  void BeforeFirstTick() override;
  /// Waits for the photos still being stored or read, and forgets the
  /// prepared ones: they belong to this scene's data folder.
  void OnDestroyed() override;
};

}  // namespace game
