#include "game/state/DataManager.h"

#include <algorithm>
#include <system_error>

#include "engine/core/Worker.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/Trace.h"
#include "engine/platform/png/Png.h"

namespace game {
namespace files = engine::files;
namespace log = engine::log;

void DataManager::Awake() {
  const std::string path = SaveFilePath();
  const bool first = !files::Exists(path);
  const FileStatus status = LoadOrCreateSave(path);
  // The first start writes the defaults: the first of the game's saves.
  if (first) engine::trace::Emit("save", {{"ok", status == FileStatus::Ok}});
}

FileStatus DataManager::SaveGameInfo() {
  const std::string path = SaveFilePath();
  const FileStatus status = WriteSave(path);
  if (engine::trace::Enabled()) {
    // What was saved, and whether the file now reads back as the live values,
    // so that a traced run can check every save against the disk.
    const PlayerData live = LivePlayerData();
    const SaveInspection disk = InspectSave(path);
    engine::trace::Emit("save", {{"ok", status == FileStatus::Ok},
                                 {"onDisk", disk.status == FileStatus::Ok && disk.data == live},
                                 {"coin", live.coin},
                                 {"loveStar", live.loveStar},
                                 {"levelNum", live.levelNum},
                                 {"leveldotNum", live.leveldotNum},
                                 {"skins", live.mouse.Count()}});
  }
  return status;
}

FileStatus DataManager::Save(const engine::Texture& texture, std::int32_t n) {
  std::string path = PhotoPath(n);
  std::vector<std::uint8_t> png = engine::EncodePng(texture);
  if (png.empty()) {
    log::Error("cannot store photo " + path + ": the picture could not be encoded");
    return FileStatus::Failed;
  }
  std::error_code error;
  if (!files::WriteAtomic(path, png, error)) {
    log::Error("cannot store photo " + path + ": " + error.message());
    return FileStatus::Failed;
  }
  return FileStatus::Ok;
}

std::future<FileStatus> DataManager::SaveInBackground(engine::Texture texture, std::int32_t n) {
  // One thread for every photo: they reach the disk in the order taken.
  // Made at first use, so it goes (after its last job) before the log does.
  static engine::Worker worker;
  return worker.Post([texture = std::move(texture), n] { return Save(texture, n); });
}

std::shared_ptr<engine::Sprite> DataManager::LoadTexture(std::int32_t n, engine::Vec2 screenSize, FileStatus* status) {
  auto fail = [&](FileStatus s, const std::string& line) {
    log::Error(line);
    if (status) *status = s;
    return std::shared_ptr<engine::Sprite>();
  };
  std::string path = PhotoPath(n);
  std::error_code error;
  auto bytes = files::ReadAll(path, error);
  if (!bytes) {
    bool missing = error == std::errc::no_such_file_or_directory;
    return fail(missing ? FileStatus::NotFound : FileStatus::Failed,
                "cannot load photo " + path + ": " + error.message());
  }
  // The bytes are kept: the photo frees its pixels while the collection is closed.
  auto picture = engine::DecodePngKeepingBytes(std::move(*bytes));
  if (!picture || picture->empty())
    return fail(FileStatus::Unreadable, "cannot load photo " + path + ": not a readable PNG");

  // Photos are squares of 0.7 x screen width, truncated to whole pixels; one
  // taken on a smaller screen is smaller than the rectangle asked for here.
  float side = 0.7f * screenSize.x - 2;
  float width = std::clamp(side, 0.0f, static_cast<float>(picture->width()));
  float height = std::clamp(side, 0.0f, static_cast<float>(picture->height()));
  if (width != side || height != side)
    log::Warn("photo " + path + " is " + std::to_string(picture->width()) + "x" + std::to_string(picture->height()) +
              ", smaller than the " + std::to_string(side) + " pixels shown; showing all of it");
  auto texture = std::make_shared<engine::Texture>(std::move(*picture));
  auto sprite = engine::Sprite::Create(std::move(texture), engine::Rect{{0, 0}, {width, height}}, {0, 0});
  if (status) *status = sprite ? FileStatus::Ok : FileStatus::Failed;
  return sprite;
}

}  // namespace game
