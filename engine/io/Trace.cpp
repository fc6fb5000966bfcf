#include "engine/io/Trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/io/Files.h"
#include "engine/io/Log.h"

namespace engine::trace {
namespace {

struct State {
  std::FILE* file = nullptr;
  std::string path;
  std::function<std::uint64_t()> frame;
  bool failed = false;  // a line was lost; logged once
};

// Marks the trace as incomplete, with one error line for the first loss.
void Fail(State& s, int error) {
  if (!s.failed) log::Error("trace: cannot write " + s.path + ": " + std::strerror(error));
  s.failed = true;
}

void CloseAtExit() { Close(); }

State& state() {
  static State s;
  return s;
}

}  // namespace

bool Open(const std::string& path, std::function<std::uint64_t()> frame) {
  Close();
  // A plain file we append to, or a link to one (written through, as a
  // screenshot or a recorded touch script is); no special files and no
  // dangling links, which would create a file wherever they point.
  if (std::error_code ec; !files::CanReplace(path, ec)) {
    log::Error("trace: " + path + ": " + ec.message());
    return false;
  }
  // O_NONBLOCK so that a FIFO put there since the check is refused below
  // instead of blocking the start.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    log::Error("trace: cannot open " + path + ": " + std::strerror(errno));
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    log::Error("trace: " + path + " is not a regular file");
    return false;
  }
  std::FILE* file = ::fdopen(fd, "a");
  if (!file) {
    ::close(fd);
    log::Error("trace: cannot open " + path + ": " + std::strerror(errno));
    return false;
  }
  State& s = state();
  s.file = file;
  s.path = path;
  s.frame = std::move(frame);
  s.failed = false;
  static bool closeAtExit = (std::atexit(CloseAtExit), true);
  (void)closeAtExit;
  return true;
}

bool Close() {
  State& s = state();
  if (!s.file) return true;
  // Buffered lines meet the disk here: a full one shows now if not before.
  if (std::fflush(s.file) != 0) Fail(s, errno);
  if (std::fclose(s.file) != 0) Fail(s, errno);
  s.file = nullptr;
  s.frame = nullptr;
  return !s.failed;
}

bool Enabled() { return state().file != nullptr; }

void Emit(std::string_view event, const Fields& fields) {
  State& s = state();
  if (!s.file) return;
  Fields line = Fields::object();
  line["frame"] = s.frame ? s.frame() : 0;
  line["event"] = event;
  for (const auto& [key, value] : fields.items()) line[key] = value;
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  text += '\n';
  if (s.failed) return;  // the file is incomplete already; its error was logged
  if (std::fwrite(text.data(), 1, text.size(), s.file) != text.size()) Fail(s, errno);
}

void Announce(std::string_view event, const Fields& fields) {
  Emit(event, fields);
  State& s = state();
  if (s.file && !s.failed && std::fflush(s.file) != 0) Fail(s, errno);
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
