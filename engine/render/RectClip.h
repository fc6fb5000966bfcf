#pragma once
// Clips the drawing of every descendant to this object's rectangle (its
// bounds on the screen, an axis-aligned box). Nested masks intersect.

#include "engine/core/Component.h"

namespace engine {

class RectClip : public Copyable<RectClip> {};

}  // namespace engine
