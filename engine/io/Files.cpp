#include "engine/io/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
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

ReadCall& ReadCallStorage() {
  static ReadCall call;
  return call;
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

std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "snip-salon";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "snip-salon";
  return std::filesystem::current_path() / "snip-salon-data";
}

void SetDataDir(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) log::Error("cannot create data directory " + dir.string() + ": " + ec.message());
  std::string s = dir.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  DataDirStorage() = s;
}

const std::string& DataDir() {
  std::string& dir = DataDirStorage();
  if (dir.empty()) SetDataDir(DefaultDataDir());
  return dir;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& path, std::error_code& error) {
  error.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = LastError();
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[16384];
  for (;;) {
    long n = ReadSome(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = LastError();
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return bytes;
}

void SetReadCallForTests(ReadCall read) { ReadCallStorage() = std::move(read); }

bool WriteAtomic(const std::string& path, std::span<const std::uint8_t> bytes, std::error_code& error) {
  error.clear();
  std::filesystem::path target(path);
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::string temp = path + ".tmp-" + std::to_string(::getpid());

  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = LastError();
    return false;
  }
  bool ok = WriteAllFd(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  if (!ok) error = LastError();
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = LastError();
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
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
  return true;
}

bool WriteAtomic(const std::string& path, std::string_view text, std::error_code& error) {
  return WriteAtomic(
      path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
}

int RemoveLeftoverTemporaries(const std::string& folder) {
  constexpr std::string_view kMark = ".tmp-";
  int removed = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    const std::size_t at = name.rfind(kMark);
    if (at == std::string::npos || at == 0) continue;
    const std::string digits = name.substr(at + kMark.size());
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    // A writer that still runs may be about to rename its file.
    if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::error_code removeError;
    if (std::filesystem::remove(entry.path(), removeError)) {
      log::Info("removed " + entry.path().string() + ", left by an interrupted write");
      ++removed;
    }
  }
  return removed;
}

}  // namespace engine::files
