#pragma once
// Files in the persistent data directory and the working directory.
// Every operation opens, uses and closes its file within the call.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace engine::files {

/// The default persistent data directory: $XDG_DATA_HOME/snip-salon, else
/// ~/.local/share/snip-salon.
std::filesystem::path DefaultDataDir();

/// Sets the persistent data directory (created when missing, with a log
/// line when that fails).
void SetDataDir(const std::filesystem::path& dir);

/// The persistent data directory as a path string without a trailing
/// separator, so that callers can append "/name" to it.
const std::string& DataDir();

/// True when a regular file exists at the path.
bool Exists(const std::string& path);

/// Reads a whole file; nullopt with `error` set when it cannot be read
/// (std::errc::no_such_file_or_directory for a missing one).
std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& path, std::error_code& error);

/// Test seam: ReadAll reads through `read` instead of read(2) (an empty
/// function restores it), so that tests can make a read fail as a disk would.
using ReadCall = std::function<long(int fd, void* buffer, std::size_t size)>;
void SetReadCallForTests(ReadCall read);

/// Replaces the file at `path` with `bytes` so that a crash at any moment
/// leaves either the old or the new content: writes a temporary file beside
/// it, flushes it to disk, renames it over the target and flushes the folder.
/// The temporary file is removed when anything fails. Returns false with
/// `error` set on failure; the old file is then unchanged.
bool WriteAtomic(const std::string& path, std::span<const std::uint8_t> bytes, std::error_code& error);

/// Convenience overload for text.
bool WriteAtomic(const std::string& path, std::string_view text, std::error_code& error);

/// Removes the temporary files that atomic writes of processes no longer
/// running left in `folder` (a process killed in the middle of a write).
/// Returns how many it removed, each with a log line.
int RemoveLeftoverTemporaries(const std::string& folder);

}  // namespace engine::files
