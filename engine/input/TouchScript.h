#pragma once
// Touch scripts: recorded pointer input, one event a line:
//
//   # comment
//   FRAME down|move|up X Y
//   FRAME right|back
//
// FRAME is the frame the event belongs to, counted from 1 for the first
// frame; X and Y are screen pixels with the origin at the bottom-left.
// "right" presses the right pointer button where the pointer is, "back" the
// back key. Events of one frame apply in file order.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

struct TouchEvent {
  enum class Kind { Down, Move, Up, Right, Back };
  std::uint64_t frame = 0;
  Kind kind = Kind::Down;
  Vec2 position;  // Down, Move and Up only
};

/// Malformed lines listed one by one in the log; the rest are counted.
inline constexpr int kListedBadLines = 5;
/// The largest script file read.
inline constexpr std::size_t kTouchScriptLimit = std::size_t{64} << 20;

/// Parses a script. Malformed lines are skipped; the first kListedBadLines
/// get a log line naming their line number, and one more line counts them
/// all when there are more. `errors` (if given) counts them.
std::vector<TouchEvent> ParseTouchScript(std::string_view text, int* errors = nullptr);
/// Reads and parses a script file (a regular file of at most
/// kTouchScriptLimit bytes); nullopt with a log line when it cannot be read.
std::optional<std::vector<TouchEvent>> LoadTouchScript(const std::string& path);
/// Writes events in the script format.
std::string FormatTouchScript(const std::vector<TouchEvent>& events);

/// Feeds a touch script into the engine's input, frame by frame; a position
/// off the screen is fed at the nearest point of its edge.
class TouchReplay : public System {
 public:
  explicit TouchReplay(std::vector<TouchEvent> events);
  void Run(Phase phase, Engine& engine) override;
  /// True once every event has been fed.
  bool finished() const { return next_ >= events_.size(); }
  /// The frame of the last event (0 for an empty script).
  std::uint64_t lastFrame() const { return events_.empty() ? 0 : events_.back().frame; }

 private:
  std::vector<TouchEvent> events_;
  std::size_t next_ = 0;
};

}  // namespace engine
