#pragma once
// The event trace: one JSON object a line, appended as the program runs, so
// that two runs with the same seed and input can be compared line by line.
// Each line starts with "frame" and "event", then the event's own fields in
// the order given. Main thread only. Off until Open is called.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine::trace {

using Fields = nlohmann::ordered_json;

/// Starts appending to `path`; `frame` tells the current frame number. Returns
/// false (and logs why) when the file cannot be opened; the trace stays off.
/// A symlink to a regular file is written through, as the other files a run
/// writes are; a link to anything else, or to nothing, is refused.
bool Open(const std::string& path, std::function<std::uint64_t()> frame);
/// Flushes and closes the trace (also done at exit). False when some line
/// could not be written (a full disk, a file that takes no writes): the first
/// failed write logs an error line, and the trace is then incomplete.
bool Close();
/// True while a trace file is open.
bool Enabled();
/// Appends {"frame":F,"event":event, ...fields}. Does nothing while off.
void Emit(std::string_view event, const Fields& fields = Fields::object());
/// Emit, then flush at once. For the moments another process watches the
/// file for while the program runs (a window test waits for a panel's buttons
/// to take presses): the other lines stay buffered until the buffer fills.
void Announce(std::string_view event, const Fields& fields = Fields::object());
/// A float as the shortest decimal that reads back as it, so that a field
/// shows 763.052 rather than the double nearest to the float.
double Number(float value);

}  // namespace engine::trace
