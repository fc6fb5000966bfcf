/*
 * Appends events as JSON lines to one process-wide file, kept with its frame callback in a single
 * static State. Open installs both, Emit builds and writes a line from them, and Close drops both.
 * A null file pointer is the off state that Emit, Close and Enabled test. Nothing is locked, so
 * calls must stay on one thread.
 */
#include "engine/io/Trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/io/Log.h"

namespace engine::trace {
namespace {

struct State {
  std::FILE* file = nullptr;
  std::function<std::uint64_t()> frame;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

bool Open(const std::string& path, std::function<std::uint64_t()> frame) {
  // Ends a running trace first, so a failed open leaves tracing off.
  Close();
  // No links and no special files: the trace is a plain file we append to.
  // O_NONBLOCK so that a FIFO with no reader is refused below instead of
  // blocking the start.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    log::Error("trace: cannot open " + path + ": " + std::strerror(errno));
    return false;
  }
  struct stat st {};
  // Checks the open descriptor rather than the path, so the file tested is the file written.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    log::Error("trace: " + path + " is not a regular file");
    return false;
  }
  // From here the stream owns the descriptor, and fclose releases both.
  std::FILE* file = ::fdopen(fd, "a");
  if (!file) {
    ::close(fd);
    log::Error("trace: cannot open " + path + ": " + std::strerror(errno));
    return false;
  }
  state().file = file;
  state().frame = std::move(frame);
  // Registered once, after State is constructed; exit work runs in reverse order, so Close still
  // finds State alive.
  static bool closeAtExit = (std::atexit(Close), true);
  (void)closeAtExit;
  return true;
}

void Close() {
  State& s = state();
  if (!s.file) return;
  std::fclose(s.file);
  s.file = nullptr;
  s.frame = nullptr;
}

bool Enabled() { return state().file != nullptr; }

void Emit(std::string_view event, const Fields& fields) {
  State& s = state();
  if (!s.file) return;
  Fields line = Fields::object();
  line["frame"] = s.frame ? s.frame() : 0;
  line["event"] = event;
  // A field named "frame" or "event" replaces the value set above but keeps its position.
  for (const auto& [key, value] : fields.items()) line[key] = value;
  // Invalid UTF-8 is replaced instead of throwing, and indent -1 keeps the object on one line.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), s.file);
}

// For example, 0.1f prints as "0.1" and returns the double 0.1, while plain widening gives
// 0.10000000149.
double Number(float value) {
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text - 1, value);
  if (ec != std::errc()) return value;
  *end = '\0';
  return std::strtod(text, nullptr);
}

}  // namespace engine::trace
