#pragma once
// Files in the persistent data directory and the working directory.
// Every operation opens, uses and closes its file within the call.
//
// Reads and writes take regular files only: a device, a FIFO, a folder or a
// link to one of them is refused with FileError::NotRegularFile and left as
// it is, so that no path given on the command line or planted in the data
// folder can make the game block on, fill or replace something that is not a
// plain file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace engine::files {

/// Why a read or a write refused its file (as std::error_code values).
enum class FileError {
  NotRegularFile = 1,  // exists and is not a regular file or a link to one
  TooLarge,            // larger than the reader's limit
};
std::error_code make_error_code(FileError error);

/// What ReadAll reads at most unless told otherwise.
inline constexpr std::size_t kReadLimit = std::size_t{64} << 20;

/// The default persistent data directory of the program `appName`:
/// $XDG_DATA_HOME/appName, else ~/.local/share/appName.
std::filesystem::path DefaultDataDir(std::string_view appName);

/// Sets the persistent data directory (created when missing). False, with
/// one error line, when it is not a folder this process can write to.
bool SetDataDir(const std::filesystem::path& dir);

/// The persistent data directory as a path string without a trailing
/// separator, so that callers can append "/name" to it ("./data", with a
/// warning line, when none was set).
const std::string& DataDir();

/// True when a regular file exists at the path.
bool Exists(const std::string& path);

/// What changes when a regular file is written: its size, its last write
/// time and, for a file replaced whole (WriteAtomic), its inode.
struct FileStamp {
  std::uintmax_t size = 0;
  std::int64_t writeTime = 0;  // nanoseconds
  std::uint64_t inode = 0;
  bool operator==(const FileStamp&) const = default;
};
/// The stamp of the regular file at the path; nullopt when there is none.
std::optional<FileStamp> Stamp(const std::string& path);

/// Reads a whole regular file of at most `limit` bytes; nullopt with `error`
/// set when it cannot be read (std::errc::no_such_file_or_directory for a
/// missing one, FileError for one that is refused). Never blocks on a FIFO.
std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& path, std::error_code& error,
                                                 std::size_t limit = kReadLimit);

/// Test seam: ReadAll reads through `read` instead of read(2) (an empty
/// function restores it), so that tests can make a read fail as a disk would.
using ReadCall = std::function<long(int fd, void* buffer, std::size_t size)>;
void SetReadCallForTests(ReadCall read);

/// True when WriteAtomic may replace `path`: nothing is there, or a regular
/// file, or a symlink to one. Otherwise false with `error` set.
bool CanReplace(const std::string& path, std::error_code& error);

/// Replaces the file at `path` with `bytes` so that a crash at any moment
/// leaves either the old or the new content: writes a temporary file beside
/// it, flushes it to disk, renames it over the target and flushes the folder.
/// The temporary file is created exclusively under an unpredictable name,
/// "<target name>.tmp-<process id>-<6 random characters>"; it is removed when
/// anything fails. A symlink is written through: the file it points to is
/// replaced, beside itself, and the link stays. A target that CanReplace
/// refuses is left alone. An existing file keeps its permissions. Returns
/// false with `error` set on failure; the old file is then unchanged.
bool WriteAtomic(const std::string& path, std::span<const std::uint8_t> bytes, std::error_code& error);

/// Convenience overload for text.
bool WriteAtomic(const std::string& path, std::string_view text, std::error_code& error);

/// Called with the path after every WriteAtomic that replaced its file (the
/// browser build copies the data folder to its lasting storage then); an
/// empty function calls nothing.
using AfterWrite = std::function<void(const std::string& path)>;
void SetAfterWrite(AfterWrite after);

/// Removes the temporary files that atomic writes left in `folder` when their
/// process was killed midway: only those whose target name `ours` accepts
/// ("playerInfo.bin" for "playerInfo.bin.tmp-123-a8Xk2Q") and whose process
/// no longer runs. Returns how many it removed, each with a log line.
int RemoveLeftoverTemporaries(const std::string& folder, const std::function<bool(std::string_view name)>& ours);

}  // namespace engine::files

template <>
struct std::is_error_code_enum<engine::files::FileError> : std::true_type {};
