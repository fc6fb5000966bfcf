#pragma once
// Showing the logical screen in a window of another size: scaled to fit,
// centred, with black bars; and the way back for pointer positions.

#include "engine/math/Math.h"
#include "engine/render/RenderBackend.h"

namespace engine {

/// Where a `logical`-sized picture goes in a `window`-sized area (top-left
/// origin, as windows count): the largest centred rectangle of the same aspect.
PixelRect FitRect(Vec2 window, Vec2 logical);

/// A window point (pixels from the top-left) as a logical screen point
/// (pixels from the bottom-left), clamped to the screen: a pointer on the
/// bars stays at the screen's edge.
Vec2 WindowToScreen(Vec2 windowPoint, Vec2 window, Vec2 logical);

}  // namespace engine
