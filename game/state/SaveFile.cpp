#include "game/state/SaveFile.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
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

// The progress on disk that this run could not load. Its photos must not be
// replaced by those of the progress played now: each one is set aside as
// "N.png.bad-K" beside the save's own copy "playerInfo.bin.bad-K", the same
// K, so that the two are restored together. Photos may be stored off the
// main thread, hence the lock.
struct OldProgress {
  std::string folder;             // empty: this run's save was loaded (or made)
  int copy = 0;                   // the K of the save's copy, chosen at the load
  std::set<std::int32_t> stored;  // photos this run has stored: its own
};
std::mutex oldProgressLock;
OldProgress& Old() {
  static OldProgress old;
  return old;
}
StaticReset resetOld{[] {
  std::lock_guard lock(oldProgressLock);
  Old() = {};
}};

std::string FolderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

int NextBadCopyNumber(const std::string& path) {
  for (int n = 1;; ++n) {
    std::error_code ec;
    // On an error the write of the copy reports it.
    if (!std::filesystem::exists(path + ".bad-" + std::to_string(n), ec) || ec) return n;
  }
}

// The photo number of a file name "N.png", if it is one.
std::optional<std::int32_t> PhotoNumber(std::string_view name) {
  constexpr std::string_view kPng = ".png";
  if (!name.ends_with(kPng)) return std::nullopt;
  name.remove_suffix(kPng.size());
  const bool negative = name.starts_with('-');
  if (negative) name.remove_prefix(1);
  if (!AllDigits(name) || name.size() > 10) return std::nullopt;
  const long long n = std::stoll(std::string(name)) * (negative ? -1 : 1);
  if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(n);
}

// Moves photo n at `path`, of the progress this run could not load, to
// "<path>.bad-K" (the first free K from the save copy's). Nothing to move is
// fine; false, logged, when it cannot be moved. Under oldProgressLock.
bool MoveOldPhoto(const std::string& path, std::int32_t n) {
  const OldProgress& old = Old();
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(path, ec);
  if (ec || status.type() == std::filesystem::file_type::not_found) return true;
  // What is not a photo file (a folder, say) is left for the write to refuse.
  if (status.type() != std::filesystem::file_type::regular && status.type() != std::filesystem::file_type::symlink)
    return true;
  for (int k = old.copy;; ++k) {
    const std::string aside = path + ".bad-" + std::to_string(k);
    if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) continue;
    std::filesystem::rename(path, aside, ec);
    if (ec) {
      log::Error("cannot keep photo " + std::to_string(n) + " of the progress this run could not load as " + aside +
                 ": " + ec.message());
      return false;
    }
    log::Warn("kept photo " + std::to_string(n) + " of the progress this run could not load as " + aside);
    return true;
  }
}

// Sets aside every photo of the old progress in its folder that this run has
// not stored over: once the save's copy is made, that progress is the
// copy's, and a later run (which loads the new save) would not know them
// from its own.
void SetAsideOldPhotos() {
  std::lock_guard lock(oldProgressLock);
  const OldProgress& old = Old();
  if (old.folder.empty()) return;
  std::error_code ec;
  std::vector<std::pair<std::int32_t, std::string>> photos;
  for (const auto& entry : std::filesystem::directory_iterator(old.folder, ec))
    if (auto n = PhotoNumber(entry.path().filename().string()); n && !old.stored.contains(*n))
      photos.emplace_back(*n, entry.path().string());
  if (ec)
    log::Error("cannot look for the photos of the progress this run could not load in " + old.folder + ": " +
               ec.message());
  std::sort(photos.begin(), photos.end());
  for (const auto& [n, path] : photos) MoveOldPhoto(path, n);
}

// Where the save's copy goes: the number chosen when the load failed, which
// the photos set aside share, while it is free.
std::string BadCopyPathOfThisRun(const std::string& path) {
  {
    std::lock_guard lock(oldProgressLock);
    const OldProgress& old = Old();
    std::error_code ec;
    const std::string reserved = path + ".bad-" + std::to_string(old.copy);
    if (!old.folder.empty() && old.folder == FolderOf(path) && !std::filesystem::exists(reserved, ec) && !ec)
      return reserved;
  }
  return path + ".bad-" + std::to_string(NextBadCopyNumber(path));
}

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
    {
      std::lock_guard lock(oldProgressLock);
      Old() = {.folder = FolderOf(path), .copy = NextBadCopyNumber(path), .stored = {}};
    }
    log::Warn(loaded.reason + "; this run keeps the current progress, and the next save first copies the file aside" +
              " (its photos go aside too, before this run stores one of its own)");
    return loaded.status;
  }
  UnloadedSaves().erase(path);
  {
    std::lock_guard lock(oldProgressLock);
    if (Old().folder == FolderOf(path)) Old() = {};
  }
  for (const auto& mend : loaded.mends) log::Warn("save file " + path + ": " + mend);
  ApplyPlayerData(std::move(loaded.data));
  return FileStatus::Ok;
}

std::string NextBadCopyPath(const std::string& path) {
  return path + ".bad-" + std::to_string(NextBadCopyNumber(path));
}

FileStatus SetAsideOldPhoto(const std::string& path, std::int32_t n) {
  std::lock_guard lock(oldProgressLock);
  OldProgress& old = Old();
  if (old.folder.empty() || FolderOf(path) != old.folder || old.stored.contains(n)) return FileStatus::Ok;
  if (!MoveOldPhoto(path, n)) return FileStatus::Failed;
  // From here on photo n is this run's: storing it again replaces it.
  old.stored.insert(n);
  return FileStatus::Ok;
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
    std::string copy = BadCopyPathOfThisRun(path);
    const std::string what = unreadable ? "the unreadable save file" : "the save file that this run could not load";
    if (!files::WriteAtomic(copy, *old, error)) {
      log::Error("cannot save: cannot keep " + what + " as " + copy + ": " + error.message());
      return FileStatus::Failed;
    }
    log::Warn("kept " + what + " as " + copy);
    UnloadedSaves().erase(path);
    SetAsideOldPhotos();
  }
  if (!files::WriteAtomic(path, EncodePlayerData(LivePlayerData()), error)) {
    log::Error("cannot save to " + path + ": " + error.message());
    return FileStatus::Failed;
  }
  return FileStatus::Ok;
}

}  // namespace game
