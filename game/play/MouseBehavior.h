#pragma once
// A marker component on every clipper skin; its hooks do nothing.

#include "engine/core/Component.h"

namespace game {

class MouseBehavior : public engine::Copyable<MouseBehavior> {};

}  // namespace game
