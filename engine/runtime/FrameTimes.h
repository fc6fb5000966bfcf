#pragma once
// The frame-time profile of a run: the main thread's time for each frame
// (input, update, physics, draw, present; not the wait for the next frame),
// one line a frame in a file, and a summary for the log at the end.
//
// A casual game is judged by its worst frames: the summary gives the median,
// the 99th percentile and the worst frame with its number, which an average
// would hide.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::runtime {

/// What a run's frame times come to.
struct FrameTimeSummary {
  std::uint64_t frames = 0;
  double median = 0;  // ms; the mean of the two middle frames for an even count
  double p99 = 0;     // ms; the smallest time at least 99 % of the frames are within
  double worst = 0;   // ms
  std::uint64_t worstFrame = 0;
};

/// The summary of `ms[i]`, frame `first + i`; all zero for no frames.
FrameTimeSummary Summarize(std::span<const double> ms, std::uint64_t first = 0);

/// One line for the log: "frame times: N frames, median ... ms, p99 ... ms, worst ... ms (frame F)".
std::string Describe(const FrameTimeSummary& summary);

/// Writes "FRAME MS" lines, the milliseconds with three decimals, each line
/// written through as it comes (a killed run keeps every frame before the
/// kill), and keeps the times for the summary.
class FrameTimes {
 public:
  /// Starts a new file at `path` (replacing one that is there); nullopt with
  /// a log line when it cannot be opened or is not a regular file.
  static std::optional<FrameTimes> Open(const std::string& path);
  FrameTimes(FrameTimes&& other) noexcept;
  FrameTimes& operator=(FrameTimes&& other) noexcept;
  FrameTimes(const FrameTimes&) = delete;
  FrameTimes& operator=(const FrameTimes&) = delete;
  ~FrameTimes();

  /// Adds frame `frame`'s time.
  void Add(std::uint64_t frame, double ms);
  /// The summary of the frames added so far.
  FrameTimeSummary Summary() const { return Summarize(ms_, first_); }

 private:
  FrameTimes(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_ = -1;
  std::string path_;
  bool failed_ = false;
  std::uint64_t first_ = 0;
  std::vector<double> ms_;
};

}  // namespace engine::runtime
