/*
 * Fits the logical screen into the window at one uniform scale, and maps pointer positions back by
 * inverting the same rounded rectangle.
 */
#include "engine/platform/sdl/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

PixelRect FitRect(Vec2 window, Vec2 logical) {
  if (window.x <= 0 || window.y <= 0 || logical.x <= 0 || logical.y <= 0) return {};
  // The tighter axis sets the scale: an 800x600 screen in a 1000x600 window gives min(1.25, 1) =
  // 1, so 100-pixel bars at the left and right.
  const float scale = std::min(window.x / logical.x, window.y / logical.y);
  const int w = static_cast<int>(std::lround(logical.x * scale));
  const int h = static_cast<int>(std::lround(logical.y * scale));
  return {static_cast<int>(window.x - w) / 2, static_cast<int>(window.y - h) / 2, w, h};
}

Vec2 WindowToScreen(Vec2 p, Vec2 window, Vec2 logical) {
  PixelRect fit = FitRect(window, logical);
  if (fit.empty()) return {};
  const float x = (p.x - fit.x) * logical.x / fit.width;
  const float yFromTop = (p.y - fit.y) * logical.y / fit.height;
  return {std::clamp(x, 0.0f, logical.x), std::clamp(logical.y - yFromTop, 0.0f, logical.y)};
}

}  // namespace engine
