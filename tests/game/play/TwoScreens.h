#pragma once
// The two screen sizes the play formulas are checked at.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/math/Math.h"

namespace engine {

/// Prints a size as "1080 x 1920" in test messages.
inline void PrintTo(const Vec2& v, std::ostream* out) { *out << v.x << " x " << v.y; }

}  // namespace engine

namespace game::testing {

inline auto TwoScreens() { return ::testing::Values(engine::Vec2{1080, 1920}, engine::Vec2{720, 1280}); }

/// "1080x1920": the test name suffix of a screen size.
inline std::string ScreenName(const ::testing::TestParamInfo<engine::Vec2>& screen) {
  return std::to_string(static_cast<int>(screen.param.x)) + "x" + std::to_string(static_cast<int>(screen.param.y));
}

}  // namespace game::testing
