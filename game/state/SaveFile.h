#pragma once
// Player progress on disk: the save file and the photo paths, loading with
// range repairs, and crash-safe saving.
//
// Saving replaces the file atomically (temporary file, flush, rename, flush
// the folder), so a crash leaves the previous or the new progress, never a
// torn file. A save file that cannot be read (or that this run failed to
// load, for an I/O error) keeps its content until the next save, which first
// copies it to "playerInfo.bin.bad-N" beside it. Its photos stay that
// progress's: in such a run each one is moved to "K.png.bad-N" (the same N)
// before this run stores a photo K of its own, and the save's copy takes the
// rest of them aside with it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/state/PlayerData.h"

namespace game {

enum class FileStatus {
  Ok,
  NotFound,    // the file does not exist
  Unreadable,  // the file exists but holds no readable record sequence
  Failed,      // an operating-system failure (see the log line)
};

/// A short English name for a status.
std::string_view ToString(FileStatus status);

/// The name of the game's folder in the user's data directory
/// (engine::files::DefaultDataDir).
inline constexpr std::string_view kDataFolderName = "snip-salon";

/// The save file in the persistent data directory: DataDir() + "/playerInfo.bin".
std::string SaveFilePath();
/// The save file in another directory.
std::string SaveFilePath(const std::string& dataDir);
/// Photo number n in the persistent data directory: DataDir() + "/" + n + ".png".
std::string PhotoPath(std::int32_t n);
/// True for the names of the files progress is kept in: "playerInfo.bin",
/// its copies "playerInfo.bin.bad-N" and the photos "N.png".
bool IsProgressFileName(std::string_view name);

/// The six live values (Data, LevelManager, ScreenshotManager).
PlayerData LivePlayerData();
/// Makes `data` the live values; its list becomes Data::mouse.
void ApplyPlayerData(PlayerData data);
/// Puts the live values back to those of a new player (tests).
inline void ResetProgress() { ApplyPlayerData(DefaultPlayerData()); }

/// What loading a save file would give, without changing anything.
struct SaveInspection {
  /// Ok (read from the file), NotFound, Unreadable or Failed (could not read).
  FileStatus status = FileStatus::NotFound;
  /// The stored values after the range repairs, or the defaults.
  PlayerData data;
  /// Why the defaults are used (empty when read from the file).
  std::string reason;
  /// The range repairs that were made.
  std::vector<std::string> mends;
};
SaveInspection InspectSave(const std::string& path);

/// Removes what interrupted writes of progress files left in the save file's
/// folder, then loads the save file into the live values, or creates it from
/// the live values when there is none. A file that cannot be loaded (bad
/// content or a failed read) leaves the live values as they are and the file
/// untouched, and is remembered so that the first save of the run copies it
/// aside. Writes a log line for anything but a clean load.
FileStatus LoadOrCreateSave(const std::string& path);

/// Writes the live values over an existing save file; NotFound (nothing
/// written) when it is missing. An unreadable old file, or one this run could
/// not load, is copied aside first; when that copy cannot be made, nothing is
/// written (Failed).
FileStatus WriteSave(const std::string& path);

/// The first "<path>.bad-N" (N = 1, 2, ...) that does not exist yet.
std::string NextBadCopyPath(const std::string& path);

/// Called before photo n is stored at `path` (any thread). In a run whose
/// save could not be loaded, the photo already there belongs to that
/// progress: it is renamed to "<path>.bad-N", N the number of the save's
/// copy (or the next free one), with a log line. Once photo n is this run's
/// own, or in a run that loaded its save, nothing is moved. Failed (logged)
/// when the photo could not be moved: it must not be written over then.
FileStatus SetAsideOldPhoto(const std::string& path, std::int32_t n);

}  // namespace game
