#pragma once
// The device log: information lines go to stderr and to the log file in the
// data directory. Safe to call from any thread.
//
// The log file is size-capped: when it reaches its limit it moves to
// "<file>.1" (replacing the one before) and a new file begins, so the two
// never take more than twice the limit. Each line reaches the file (and
// stderr) as it is written, so a process that is killed keeps every line it
// logged: the volume is a few lines a minute, and a phone ends its apps by
// killing them.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Info, Warn, Error };

/// Writes one information line.
void Info(std::string_view line);
/// Writes one warning line.
void Warn(std::string_view line);
/// Writes one error line.
void Error(std::string_view line);
/// Writes one line at the given level.
void Write(Level level, std::string_view line);

/// The log file's default size limit.
inline constexpr std::size_t kFileLimit = std::size_t{2} << 20;

/// Appends every later line to this file as well (empty path: stop). Only a
/// regular file is taken, never through a symlink; anything else is refused
/// with a line on stderr. A file already at `limit` bytes moves aside first.
void SetFile(const std::string& path, std::size_t limit = kFileLimit);
/// Makes sure every line logged so far is in the file (each is already
/// written as it is logged).
void Flush();
/// Turns the stderr copy on or off (tests keep their output quiet).
void SetStderr(bool on);

using Sink = std::function<void(Level, std::string_view)>;
/// Adds a receiver of every line; returns an id for RemoveSink.
int AddSink(Sink sink);
/// Removes a receiver added with AddSink.
void RemoveSink(int id);

/// Collects the lines written while it lives (for tests).
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  /// The information lines so far, in order.
  std::vector<std::string> Lines() const;
  /// Every line so far, at any level.
  std::vector<std::string> AllLines() const;
  /// True when some line contains the text.
  bool Contains(std::string_view text) const;
  void Clear();

 private:
  struct State;
  State* state_;
  int id_;
};

}  // namespace engine::log
