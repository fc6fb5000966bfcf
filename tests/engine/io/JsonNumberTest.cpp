// Points of JSON data files: [x, y] of finite floats, or the caller's value kept.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/io/JsonNumber.h"

using engine::Vec2;
using nlohmann::json;

namespace {

TEST(ReadPointTest, TakesTwoFiniteFloatsAndRefusesTheRestLeavingTheDefault) {
  const struct {
    const char* text;
    bool read;
    Vec2 point;
  } cases[] = {
      {"[12.5, -3]", true, {12.5f, -3}},
      {"[0, 3.4e38]", true, {0, 3.4e38f}},
      {"[1]", false, {}},
      {"[1, 2, 3]", false, {}},
      {"{\"x\": 1, \"y\": 2}", false, {}},
      {"[1, \"2\"]", false, {}},
      {"[null, 2]", false, {}},
      {"[1, 1e39]", false, {}},  // beyond a float: no infinity in a position
      {"[-1e300, 0]", false, {}},
      {"\"1, 2\"", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Vec2 out{7, 8};
    EXPECT_EQ(engine::ReadPoint(json::parse(c.text), out), c.read);
    const Vec2 expected = c.read ? c.point : Vec2{7, 8};
    EXPECT_EQ(out.x, expected.x);
    EXPECT_EQ(out.y, expected.y);
  }
}

}  // namespace
