#include "engine/io/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "engine/io/Log.h"

namespace engine::files {
namespace {

std::string& DataDirStorage() {
  static std::string dir;
  return dir;
}

std::error_code LastError() { return {errno, std::generic_category()}; }

class FileCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "engine file"; }
  std::string message(int value) const override {
    switch (static_cast<FileError>(value)) {
      case FileError::NotRegularFile:
        return "not a regular file (left as it is)";
      case FileError::TooLarge:
        return "file too large";
    }
    return "file error";
  }
};

// Permission bits of a new file: 0644 less the process's umask, read once
// (umask can only be read by setting it).
mode_t NewFileMode() {
  static const mode_t mode = [] {
    mode_t mask = ::umask(022);
    ::umask(mask);
    return static_cast<mode_t>(0644 & ~mask);
  }();
  return mode;
}

// Where a write to `path` lands: the path itself when nothing or a regular
// file is there, the file a symlink points to when that is a regular file.
// Anything else is refused. `mode` gets the existing file's permissions.
bool ResolveWriteTarget(const std::string& path, std::string& target, mode_t& mode, std::error_code& error) {
  struct stat st {};
  mode = NewFileMode();
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) {
      error = LastError();
      return false;
    }
    target = path;
    return true;
  }
  if (S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    // A dangling link is refused too: it would create a file wherever it points.
    if (!::realpath(path.c_str(), resolved) || ::stat(resolved, &st) != 0 || !S_ISREG(st.st_mode)) {
      error = FileError::NotRegularFile;
      return false;
    }
    target = resolved;
  } else if (S_ISREG(st.st_mode)) {
    target = path;
  } else {
    error = FileError::NotRegularFile;
    return false;
  }
  mode = st.st_mode & 07777;
  return true;
}

// A leftover temporary's name split into its target name and writer: accepts
// "<name>.tmp-<pid>-<6 letters or digits>" and the older "<name>.tmp-<pid>".
bool ParseTemporaryName(std::string_view file, std::string_view& target, pid_t& writer) {
  constexpr std::string_view kMark = ".tmp-";
  const std::size_t at = file.rfind(kMark);
  if (at == std::string_view::npos || at == 0) return false;
  std::string_view rest = file.substr(at + kMark.size());
  const std::size_t dash = rest.find('-');
  const std::string_view digits = rest.substr(0, dash);
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return false;
  if (dash != std::string_view::npos) {
    const std::string_view random = rest.substr(dash + 1);
    constexpr std::string_view kRandomChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    if (random.size() != 6 || random.find_first_not_of(kRandomChars) != std::string_view::npos) return false;
  }
  target = file.substr(0, at);
  writer = static_cast<pid_t>(std::stol(std::string(digits)));
  return true;
}

ReadCall& ReadCallStorage() {
  static ReadCall call;
  return call;
}

AfterWrite& AfterWriteStorage() {
  static AfterWrite after;
  return after;
}

long ReadSome(int fd, void* buffer, std::size_t size) {
  const ReadCall& call = ReadCallStorage();
  return call ? call(fd, buffer, size) : ::read(fd, buffer, size);
}

bool WriteAllFd(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::filesystem::path DefaultDataDir(std::string_view appName) {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / appName;
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / appName;
  return std::filesystem::current_path() / (std::string(appName) + "-data");
}

bool SetDataDir(const std::filesystem::path& dir) {
  std::string s = dir.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  DataDirStorage() = s;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    log::Error("cannot create data directory " + dir.string() + ": " + ec.message());
    return false;
  }
  // Saves and photos are written as new files beside the old ones.
  if (::access(s.c_str(), W_OK | X_OK) != 0) {
    log::Error("cannot write to data directory " + dir.string() + ": " + LastError().message());
    return false;
  }
  return true;
}

const std::string& DataDir() {
  std::string& dir = DataDirStorage();
  if (dir.empty()) {
    // The program sets it at start; a tool or test that did not gets a folder
    // of its own, never a player's data.
    log::Warn("no data directory set; using ./data");
    SetDataDir(std::filesystem::current_path() / "data");
  }
  return dir;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

std::optional<FileStamp> Stamp(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileStamp{static_cast<std::uintmax_t>(st.st_size),
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
                   static_cast<std::uint64_t>(st.st_ino)};
}

std::error_code make_error_code(FileError error) {
  static const FileCategory category;
  return {static_cast<int>(error), category};
}

std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& path, std::error_code& error, std::size_t limit) {
  error.clear();
  // Non-blocking, so that opening a FIFO does not wait for a writer; the
  // flag means nothing for the regular files that are read.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = LastError();
    return std::nullopt;
  }
  auto fail = [&](std::error_code why) {
    error = why;
    ::close(fd);
    return std::nullopt;
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(LastError());
  if (!S_ISREG(st.st_mode)) return fail(FileError::NotRegularFile);
  if (static_cast<std::uint64_t>(st.st_size) > limit) return fail(FileError::TooLarge);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t buffer[16384];
  for (;;) {
    long n = ReadSome(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(LastError());
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (bytes.size() + static_cast<std::size_t>(n) > limit) return fail(FileError::TooLarge);
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return bytes;
}

void SetReadCallForTests(ReadCall read) { ReadCallStorage() = std::move(read); }

bool CanReplace(const std::string& path, std::error_code& error) {
  error.clear();
  std::string target;
  mode_t mode;
  return ResolveWriteTarget(path, target, mode, error);
}

bool WriteAtomic(const std::string& path, std::span<const std::uint8_t> bytes, std::error_code& error) {
  error.clear();
  std::string target;
  mode_t mode;
  if (!ResolveWriteTarget(path, target, mode, error)) return false;
  std::filesystem::path folder = std::filesystem::path(target).parent_path();
  if (folder.empty()) folder = ".";

  // Created exclusively (O_EXCL) under a name nobody can guess, so that a
  // link planted beside the target cannot redirect the write.
  std::string temp = target + ".tmp-" + std::to_string(::getpid()) + "-XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = LastError();
    return false;
  }
  bool ok = ::fchmod(fd, mode) == 0 && WriteAllFd(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  if (!ok) error = LastError();
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = LastError();
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    error = LastError();
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // The rename is durable only once the folder itself reaches the disk.
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  if (const AfterWrite& after = AfterWriteStorage()) after(path);
  return true;
}

void SetAfterWrite(AfterWrite after) { AfterWriteStorage() = std::move(after); }

bool WriteAtomic(const std::string& path, std::string_view text, std::error_code& error) {
  return WriteAtomic(
      path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
}

int RemoveLeftoverTemporaries(const std::string& folder, const std::function<bool(std::string_view name)>& ours) {
  int removed = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    std::string_view target;
    pid_t writer = 0;
    if (!ParseTemporaryName(name, target, writer) || !ours(target)) continue;
    // A writer that still runs may be about to rename its file.
    if (writer == ::getpid() || ::kill(writer, 0) == 0 || errno != ESRCH) continue;
    std::error_code typeError;
    if (entry.symlink_status(typeError).type() != std::filesystem::file_type::regular) continue;
    std::error_code removeError;
    if (std::filesystem::remove(entry.path(), removeError)) {
      log::Info("removed " + entry.path().string() + ", left by an interrupted write");
      ++removed;
    }
  }
  return removed;
}

}  // namespace engine::files
