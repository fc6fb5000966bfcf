#pragma once
// HTML colour strings: "#" followed by 3, 4, 6 or 8 hex digits (RGB, RGBA,
// RRGGBB, RRGGBBAA; a single digit d stands for dd) or a CSS colour name
// ("red", "DarkSlateGray"; case-insensitive). Nothing else parses: no
// spaces, no "rgb(...)", no missing "#".

#include <string_view>

#include "engine/math/Math.h"

namespace engine {

/// Parses `text` into `color` (channels = byte / 255); on failure returns
/// false and sets `color` to transparent black (0, 0, 0, 0).
bool ParseHtmlColor(std::string_view text, Color& color);

/// The colour of `text`, or transparent black when it does not parse.
Color HtmlColorOrClear(std::string_view text);

}  // namespace engine
