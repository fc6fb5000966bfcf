#include "game/state/SaveFile.h"

#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "game/state/Data.h"
#include "game/state/GameStatics.h"
#include "game/state/LevelProgress.h"
#include "game/state/SaveFormat.h"

namespace game {
namespace files = engine::files;
namespace log = engine::log;
namespace {

// Save files that exist but whose load failed in this run, for any reason:
// their content never reached the live values, so the first save of the run
// keeps a copy of it, even when it reads well by then.
std::set<std::string>& UnloadedSaves() {
  static std::set<std::string> paths;
  return paths;
}
StaticReset resetUnloaded{[] { UnloadedSaves().clear(); }};

bool AllDigits(std::string_view s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos; }

}  // namespace

bool IsProgressFileName(std::string_view name) {
  constexpr std::string_view kSave = "playerInfo.bin";
  constexpr std::string_view kBad = "playerInfo.bin.bad-";
  constexpr std::string_view kPng = ".png";
  if (name == kSave) return true;
  if (name.starts_with(kBad)) return AllDigits(name.substr(kBad.size()));
  if (!name.ends_with(kPng)) return false;
  name.remove_suffix(kPng.size());
  if (name.starts_with('-')) name.remove_prefix(1);
  return AllDigits(name);
}

std::string_view ToString(FileStatus status) {
  switch (status) {
    case FileStatus::Ok:
      return "ok";
    case FileStatus::NotFound:
      return "file not found";
    case FileStatus::Unreadable:
      return "unreadable";
    case FileStatus::Failed:
      return "failed";
  }
  return "?";
}

std::string SaveFilePath() { return SaveFilePath(files::DataDir()); }
std::string SaveFilePath(const std::string& dataDir) { return dataDir + "/playerInfo.bin"; }
std::string PhotoPath(std::int32_t n) { return files::DataDir() + "/" + std::to_string(n) + ".png"; }

PlayerData LivePlayerData() {
  PlayerData data;
  data.coin = Data::coin;
  data.mouse = Data::mouse;
  data.loveStar = Data::loveStar;
  data.levelNum = progress::levelNum;
  data.leveldotNum = progress::leveldotNum;
  data.firstGetSkin = progress::firstGetSkin;
  return data;
}

void ApplyPlayerData(PlayerData data) {
  Data::coin = data.coin;
  Data::mouse = std::move(data.mouse);
  Data::loveStar = data.loveStar;
  progress::levelNum = data.levelNum;
  progress::leveldotNum = data.leveldotNum;
  progress::firstGetSkin = data.firstGetSkin;
}

SaveInspection InspectSave(const std::string& path) {
  SaveInspection result;
  result.data = DefaultPlayerData();
  std::error_code error;
  auto bytes = files::ReadAll(path, error);
  // A folder, FIFO or device in the save's place is no missing save: it is
  // named as play names it, "not a regular file".
  if (!bytes && error == std::errc::no_such_file_or_directory) {
    result.status = FileStatus::NotFound;
    result.reason = "no save file at " + path;
    return result;
  }
  if (!bytes) {
    result.status = FileStatus::Failed;
    result.reason = "cannot read " + path + ": " + error.message();
    return result;
  }
  DecodedSave decoded = DecodePlayerData(*bytes);
  if (!decoded.data) {
    result.status = FileStatus::Unreadable;
    result.reason = "unreadable save file " + path + ": " + decoded.error;
    return result;
  }
  result.status = FileStatus::Ok;
  result.data = std::move(*decoded.data);
  result.mends = MendPlayerData(result.data);
  return result;
}

FileStatus LoadOrCreateSave(const std::string& path) {
  // Saves and photos interrupted in an earlier run leave their temporary
  // files; other programs' files in the folder stay whatever their names.
  std::string folder = std::filesystem::path(path).parent_path().string();
  files::RemoveLeftoverTemporaries(folder.empty() ? "." : folder, IsProgressFileName);
  if (!files::Exists(path)) {
    std::error_code error;
    if (!files::WriteAtomic(path, EncodePlayerData(LivePlayerData()), error)) {
      log::Error("cannot create the save file " + path + ": " + error.message());
      return FileStatus::Failed;
    }
    log::Info("created the save file " + path);
    return FileStatus::Ok;
  }
  SaveInspection loaded = InspectSave(path);
  if (loaded.status != FileStatus::Ok) {
    UnloadedSaves().insert(path);
    log::Warn(loaded.reason + "; this run keeps the current progress, and the next save first copies the file aside");
    return loaded.status;
  }
  UnloadedSaves().erase(path);
  for (const auto& mend : loaded.mends) log::Warn("save file " + path + ": " + mend);
  ApplyPlayerData(std::move(loaded.data));
  return FileStatus::Ok;
}

std::string NextBadCopyPath(const std::string& path) {
  for (int n = 1;; ++n) {
    std::string candidate = path + ".bad-" + std::to_string(n);
    std::error_code ec;
    // On an error the write of the copy reports it.
    if (!std::filesystem::exists(candidate, ec) || ec) return candidate;
  }
}

FileStatus WriteSave(const std::string& path) {
  if (!files::Exists(path)) {
    log::Error("cannot save: no save file at " + path);
    return FileStatus::NotFound;
  }
  // The old content is replaced below; keep it first if it is not a save we
  // can read, or if this run could not load it, so that it can still be
  // recovered by hand.
  std::error_code error;
  auto old = files::ReadAll(path, error);
  if (!old) {
    log::Error("cannot save: cannot read the old save file " + path + ": " + error.message());
    return FileStatus::Failed;
  }
  const bool unloaded = UnloadedSaves().contains(path);
  const bool unreadable = !DecodePlayerData(*old).data;
  if (unloaded || unreadable) {
    std::string copy = NextBadCopyPath(path);
    const std::string what = unreadable ? "the unreadable save file" : "the save file that this run could not load";
    if (!files::WriteAtomic(copy, *old, error)) {
      log::Error("cannot save: cannot keep " + what + " as " + copy + ": " + error.message());
      return FileStatus::Failed;
    }
    log::Warn("kept " + what + " as " + copy);
    UnloadedSaves().erase(path);
  }
  if (!files::WriteAtomic(path, EncodePlayerData(LivePlayerData()), error)) {
    log::Error("cannot save to " + path + ": " + error.message());
    return FileStatus::Failed;
  }
  return FileStatus::Ok;
}

}  // namespace game
