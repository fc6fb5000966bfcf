/*
 * Times the frames of a run: each time goes to a text file as it comes and stays in memory for a
 * closing summary. Open hands back an object only once it has an emptied regular file, and Add
 * then writes through that descriptor and appends to the vector that Summarize reads. Frame
 * numbers in the summary are rebuilt from the first number and the position in the vector, so Add
 * must be given consecutive frames.
 */
#include "engine/runtime/FrameTimes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/io/Log.h"

namespace engine::runtime {

FrameTimeSummary Summarize(std::span<const double> ms, std::uint64_t first) {
  FrameTimeSummary s;
  s.frames = ms.size();
  if (ms.empty()) return s;
  auto worst = std::max_element(ms.begin(), ms.end());
  s.worst = *worst;
  // Among equal worst times the earliest wins; with first 10 and the maximum at index 3 this is
  // frame 13.
  s.worstFrame = first + static_cast<std::uint64_t>(worst - ms.begin());
  std::vector<double> sorted(ms.begin(), ms.end());
  std::sort(sorted.begin(), sorted.end());
  const std::size_t n = sorted.size();
  s.median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  // Nearest rank: the frame that 99 % of the frames do not exceed.
  const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(n)));
  // 150 frames give ceil(148.5) = 149, so index 148, the second slowest; below 100 frames the rank
  // is n and p99 equals the worst.
  s.p99 = sorted[std::max<std::size_t>(rank, 1) - 1];
  return s;
}

std::string Describe(const FrameTimeSummary& s) {
  char line[160];
  std::snprintf(line, sizeof line, "frame times: %llu frames, median %.3f ms, p99 %.3f ms, worst %.3f ms (frame %llu)",
                static_cast<unsigned long long>(s.frames), s.median, s.p99, s.worst,
                static_cast<unsigned long long>(s.worstFrame));
  return line;
}

std::optional<FrameTimes> FrameTimes::Open(const std::string& path) {
  // A plain file only, as the trace: no links, and O_NONBLOCK so that a FIFO
  // with no reader is refused below rather than blocking the start.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    log::Error("--frame-times: cannot open " + path + ": " + std::strerror(errno));
    return std::nullopt;
  }
  // Checks the open descriptor, not the path, so the file tested is the one written.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    log::Error("--frame-times: " + path + " is not a regular file");
    return std::nullopt;
  }
  // Truncated only once known to be a plain file.
  if (::ftruncate(fd, 0) != 0) {
    // Logged before the close, which may overwrite errno.
    log::Error("--frame-times: cannot empty " + path + ": " + std::strerror(errno));
    ::close(fd);
    return std::nullopt;
  }
  return FrameTimes(fd, path);
}

// The source is left with -1, so only one destructor closes the descriptor.
FrameTimes::FrameTimes(FrameTimes&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      failed_(other.failed_),
      first_(other.first_),
      ms_(std::move(other.ms_)) {}

FrameTimes& FrameTimes::operator=(FrameTimes&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    failed_ = other.failed_;
    first_ = other.first_;
    ms_ = std::move(other.ms_);
  }
  return *this;
}

FrameTimes::~FrameTimes() {
  if (fd_ >= 0) ::close(fd_);
}

void FrameTimes::Add(std::uint64_t frame, double ms) {
  if (ms_.empty()) first_ = frame;
  ms_.push_back(ms);
  if (fd_ < 0 || failed_) return;
  char line[48];
  int n = std::snprintf(line, sizeof line, "%llu %.3f\n", static_cast<unsigned long long>(frame), ms);
  // One write a frame: the line is on disk before the next frame starts.
  const char* p = line;
  // A write may take only part of the line; the loop sends the rest, and tries again when a signal
  // interrupts it.
  while (n > 0) {
    ssize_t written = ::write(fd_, p, static_cast<std::size_t>(n));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      log::Error("--frame-times: cannot write " + path_ + ": " + std::strerror(errno) + "; the summary still comes");
      failed_ = true;
      return;
    }
    p += written;
    n -= static_cast<int>(written);
  }
}

}  // namespace engine::runtime
