// The stored hair layouts' reader: a rejected file says why; an accepted one
// has finite dots and a positive scale, and what it writes reads back alike.

#include <cmath>
#include <string>
#include <string_view>

#include "fuzz/harness/Harness.h"
#include "game/play/HairLayouts.h"

namespace fuzz {
namespace {

bool Finite(engine::Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

int HairLayout(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto layout = game::ParseHairLayout(text, error);
  if (!layout) {
    Check(!error.empty(), "a rejected layout says why");
    return 0;
  }
  Check(std::isfinite(layout->frame.scale) && layout->frame.scale > 0, "the scale is positive");
  Check(Finite(layout->frame.origin), "the origin is finite");
  for (const auto* dots : {&layout->falseDots, &layout->trueDots})
    for (engine::Vec2 p : *dots) Check(Finite(p), "every dot is finite");
  std::string again;
  auto reread = game::ParseHairLayout(game::FormatHairLayout(*layout), again);
  Check(reread.has_value(), "a written layout reads back");
  Check(reread->falseDots.size() == layout->falseDots.size() && reread->trueDots.size() == layout->trueDots.size(),
        "a written layout keeps its dots");
  return 0;
}

}  // namespace fuzz
