/*
 * Sends each line to stderr, to an append-only file and to the registered sinks, from one
 * process-wide state under one mutex. Write does the first two under that lock, copies the sinks
 * and calls them after releasing it, so lines from different threads may reach a sink in another
 * order than the file. SetFile and a full file both go through CloseFile and then OpenFile.
 * Capture is itself such a sink, storing lines under a mutex of its own.
 */
#include "engine/io/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace engine::log {
namespace {

// The mutex guards every other field. An fd of -1 means no file is open, and writing tests that
// alone: path may still name a file that could not be opened.
struct LogState {
  std::mutex mutex;
  bool toStderr = true;
  int fd = -1;
  std::string path;
  std::size_t limit = kFileLimit;
  std::size_t size = 0;  // bytes in the file
  std::string pending;   // the line being written
  std::map<int, Sink> sinks;
  int nextId = 1;
};

LogState& State() {
  static LogState* state = new LogState;  // never destroyed: logging works during exit
  return *state;
}

const char* Prefix(Level level) {
  switch (level) {
    case Level::Info:
      return "I";
    case Level::Warn:
      return "W";
    case Level::Error:
      return "E";
  }
  return "?";
}

// The rest of this file works under the state's lock.

void WritePending(LogState& s) {
  // write may take only part of the data, so the loop advances until nothing is left. The buffer
  // is cleared even after an error, so an unwritten rest is dropped and not put before the next
  // line.
  const char* data = s.pending.data();
  std::size_t left = s.pending.size();
  while (s.fd >= 0 && left > 0) {
    ssize_t n = ::write(s.fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;  // a full disk loses log lines, not the game
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  s.pending.clear();
}

void CloseFile(LogState& s) {
  WritePending(s);
  if (s.fd >= 0) ::close(s.fd);
  s.fd = -1;
}

// Opens s.path for appending: a regular file only, never through a link,
// and without blocking on a FIFO. Moves a full file aside first.
bool OpenFile(LogState& s) {
  auto refuse = [&](const char* why) {
    std::fprintf(stderr, "E cannot open log file %s: %s\n", s.path.c_str(), why);
    return false;
  };
  constexpr const char* kNotRegular = "not a regular file (left as it is)";
  struct stat st {};
  if (::lstat(s.path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return refuse(kNotRegular);
    if (static_cast<std::size_t>(st.st_size) >= s.limit) ::rename(s.path.c_str(), (s.path + ".1").c_str());
  }
  // The flags guard against a link or a FIFO that appears after the check.
  int fd = ::open(s.path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  // With these flags open fails with ELOOP when the last path component is a symlink, and with
  // ENXIO for a FIFO that nobody reads.
  if (fd < 0) return refuse(errno == ELOOP || errno == ENXIO ? kNotRegular : std::strerror(errno));
  // A FIFO that has a reader opens without an error, so the type is tested again on the descriptor
  // itself. This also refreshes st, whose size is stale after a rename.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return refuse(kNotRegular);
  }
  ::fcntl(fd, F_SETFL, O_APPEND);
  s.fd = fd;
  s.size = static_cast<std::size_t>(st.st_size);
  return true;
}

void FlushAtExit() { Flush(); }

}  // namespace

void Write(Level level, std::string_view line) {
  LogState& s = State();
  std::vector<Sink> sinks;
  {
    std::lock_guard lock(s.mutex);
    if (s.toStderr) {
      std::fprintf(stderr, "%s %.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
    }
    if (s.fd >= 0) {
      // The 3 extra bytes are the level letter, the space and the newline. With the limit at
      // 2097152 and 2097140 bytes in the file, a line of 10 characters needs 13 and would end at
      // 2097153, so a new file begins first. A line longer than the limit still goes whole into an
      // empty file.
      const std::size_t length = line.size() + 3;
      if (s.size > 0 && s.size + length > s.limit) {
        // CloseFile leaves fd at -1. If the rename or the open then fails, it stays so and file
        // output is off until the next SetFile.
        CloseFile(s);
        if (::rename(s.path.c_str(), (s.path + ".1").c_str()) != 0 || !OpenFile(s))
          std::fprintf(stderr, "E cannot start a new log file %s; the log goes on here only\n", s.path.c_str());
      }
      if (s.fd >= 0) {
        s.pending.append(Prefix(level)).append(" ").append(line).append("\n");
        s.size += length;
        // Written through at once: a kill must not take Info and Warn lines with it.
        WritePending(s);
      }
    }
    // The mutex is not recursive: a sink that logs or calls AddSink or RemoveSink would deadlock
    // if it were called under the lock.
    for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
  }
  for (auto& sink : sinks) sink(level, line);
}

void Info(std::string_view line) { Write(Level::Info, line); }
void Warn(std::string_view line) { Write(Level::Warn, line); }
void Error(std::string_view line) { Write(Level::Error, line); }

void SetFile(const std::string& path, std::size_t limit) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  static bool registered = (std::atexit(FlushAtExit), true);
  (void)registered;
  // Closing comes before the path changes, so pending text goes to the old file. With an empty
  // path fd then stays at -1.
  CloseFile(s);
  s.path = path;
  s.limit = limit;
  if (!path.empty()) OpenFile(s);
}

void Flush() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  WritePending(s);
}

void SetStderr(bool on) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.toStderr = on;
}

int AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.sinks[id] = std::move(sink);
  return id;
}

void RemoveSink(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.sinks.erase(id);
}

struct Capture::State {
  mutable std::mutex mutex;
  std::vector<std::pair<Level, std::string>> lines;
};

Capture::Capture() : state_(new State) {
  State* st = state_;
  id_ = AddSink([st](Level level, std::string_view line) {
    std::lock_guard lock(st->mutex);
    st->lines.emplace_back(level, std::string(line));
  });
}

Capture::~Capture() {
  // The sink is removed before its state is freed, so no later Write can copy a pointer to it.
  RemoveSink(id_);
  delete state_;
}

std::vector<std::string> Capture::Lines() const {
  std::lock_guard lock(state_->mutex);
  std::vector<std::string> out;
  for (auto& [level, line] : state_->lines)
    if (level == Level::Info) out.push_back(line);
  return out;
}

std::vector<std::string> Capture::AllLines() const {
  std::lock_guard lock(state_->mutex);
  std::vector<std::string> out;
  for (auto& [level, line] : state_->lines) out.push_back(line);
  return out;
}

bool Capture::Contains(std::string_view text) const {
  std::lock_guard lock(state_->mutex);
  for (auto& [level, line] : state_->lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

void Capture::Clear() {
  std::lock_guard lock(state_->mutex);
  state_->lines.clear();
}

}  // namespace engine::log
