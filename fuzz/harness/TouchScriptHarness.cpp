// The touch-script reader (--replay): what it accepts writes back to a script
// that reads as the same events with no bad lines.

#include <cmath>
#include <string_view>

#include "engine/input/TouchScript.h"
#include "fuzz/harness/Harness.h"

namespace fuzz {

int TouchScript(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  int errors = 0;
  auto events = engine::ParseTouchScript(text, &errors);
  Check(errors >= 0, "the bad-line count is not negative");
  for (const auto& e : events) Check(std::isfinite(e.position.x) && std::isfinite(e.position.y), "points are finite");
  int again = 0;
  auto reread = engine::ParseTouchScript(engine::FormatTouchScript(events), &again);
  Check(again == 0 && reread.size() == events.size(), "a written script reads back whole");
  for (std::size_t i = 0; i < events.size(); ++i)
    Check(reread[i].frame == events[i].frame && reread[i].kind == events[i].kind, "a written script keeps its events");
  return 0;
}

}  // namespace fuzz
