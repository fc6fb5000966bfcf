#include "game/state/DataManager.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Worker.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/Trace.h"
#include "engine/platform/png/Png.h"
#include "game/state/GameManager.h"

namespace game {
namespace files = engine::files;
namespace log = engine::log;

void DataManager::OnCreate() {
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
  // A photo of a progress this run could not load is kept, not replaced.
  if (SetAsideOldPhoto(path, n) != FileStatus::Ok) {
    log::Error("cannot store photo " + path + ": the photo there could not be kept aside");
    return FileStatus::Failed;
  }
  std::error_code error;
  if (!files::WriteAtomic(path, png, error)) {
    log::Error("cannot store photo " + path + ": " + error.message());
    return FileStatus::Failed;
  }
  return FileStatus::Ok;
}

namespace {

// The photo worker: one thread for every photo, so that they reach the disk
// in the order taken and a photo prepared after its store reads the new file.
// Made at first use, so it goes (after its last job) before the log does.
engine::Worker& PhotoWorker() {
  static engine::Worker worker;
  return worker;
}

// Photos are squares of 0.7 x screen width, truncated to whole pixels.
int ShownSide(engine::Vec2 screenSize) { return std::max(1, static_cast<int>(0.7f * screenSize.x)); }

// A photo read and decoded off the frame. Plain data only: textures are made
// and let go on the main thread.
struct ReadPhoto {
  FileStatus status = FileStatus::Ok;
  std::string error;  // the log line of a failure
  std::optional<engine::DecodedPicture> picture;
  std::optional<files::FileStamp> stamp;  // of the file as it was read
  int side = 0;
};

ReadPhoto Read(const std::string& path, int side) {
  ReadPhoto read;
  read.side = side;
  read.stamp = files::Stamp(path);
  std::error_code error;
  auto bytes = files::ReadAll(path, error);
  if (!bytes) {
    const bool missing = error == std::errc::no_such_file_or_directory;
    read.status = missing ? FileStatus::NotFound : FileStatus::Failed;
    read.error = "cannot load photo " + path + ": " + error.message();
    return read;
  }
  read.picture = engine::DecodePngToFit(*bytes, side);
  if (!read.picture || read.picture->width == 0 || read.picture->height == 0) {
    read.picture.reset();
    read.status = FileStatus::Unreadable;
    read.error = "cannot load photo " + path + ": not a readable PNG";
  }
  return read;
}

// Photos prepared and not yet taken, by number.
std::map<std::int32_t, std::future<ReadPhoto>>& Prepared() {
  static std::map<std::int32_t, std::future<ReadPhoto>> prepared;
  return prepared;
}

}  // namespace

std::future<FileStatus> DataManager::SaveInBackground(engine::Texture texture, std::int32_t n) {
  return PhotoWorker().Post([texture = std::move(texture), n] { return Save(texture, n); });
}

void DataManager::PrepareTexture(std::int32_t n, engine::Vec2 screenSize) {
  const int side = ShownSide(screenSize);
  // The path is made here: the data folder is the main thread's to change.
  Prepared()[n] = PhotoWorker().Post([path = PhotoPath(n), side] { return Read(path, side); });
}

void DataManager::BeforeFirstTick() {
  // As many as the collection has entries; only the stored ones are read.
  const auto count = static_cast<std::int32_t>(GameManager::loveProgress.size());
  for (std::int32_t n = 1; n <= count; ++n)
    if (files::Exists(PhotoPath(n))) PrepareTexture(n, engine().screenSize());
}

void DataManager::OnDestroyed() {
  // The worker runs its jobs in order: once this one ran, all before it have.
  PhotoWorker().Post([] {}).wait();
  Prepared().clear();
}

std::shared_ptr<engine::Sprite> DataManager::LoadTexture(std::int32_t n, engine::Vec2 screenSize, FileStatus* status) {
  const int side = ShownSide(screenSize);
  const std::string path = PhotoPath(n);
  ReadPhoto read;
  auto prepared = Prepared().find(n);
  bool taken = false;
  if (prepared != Prepared().end()) {
    ReadPhoto ready = prepared->second.get();
    Prepared().erase(prepared);
    // Only while the file is as it was read, at the size asked for now.
    if (ready.side == side && ready.stamp && ready.stamp == files::Stamp(path)) {
      read = std::move(ready);
      taken = true;
    }
  }
  if (!taken) read = Read(path, side);
  if (read.status != FileStatus::Ok) {
    log::Error(read.error);
    if (status) *status = read.status;
    return nullptr;
  }
  const engine::DecodedPicture& picture = *read.picture;
  if (picture.scaledDown)
    log::Warn("photo " + path + " is larger than the " + std::to_string(side) +
              " pixels it is shown at; decoded scaled down to " + std::to_string(picture.width) + "x" +
              std::to_string(picture.height));

  // One taken on a smaller screen is smaller than the rectangle asked for here.
  float shown = 0.7f * screenSize.x - 2;
  float width = std::clamp(shown, 0.0f, static_cast<float>(picture.width));
  float height = std::clamp(shown, 0.0f, static_cast<float>(picture.height));
  if (!picture.scaledDown && (width != shown || height != shown))
    log::Warn("photo " + path + " is " + std::to_string(picture.width) + "x" + std::to_string(picture.height) +
              ", smaller than the " + std::to_string(shown) + " pixels shown; showing all of it");
  auto texture = std::make_shared<engine::Texture>(picture.ToTexture());
  auto sprite = engine::Sprite::Create(std::move(texture), engine::Rect{{0, 0}, {width, height}}, {0, 0});
  if (status) *status = sprite ? FileStatus::Ok : FileStatus::Failed;
  return sprite;
}

}  // namespace game
