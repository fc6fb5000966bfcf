/*
 * Checks the parsing of HTML colour text against two tables, one of text that must parse and one
 * of text that must be refused. Each row runs as a test of its own and goes through both
 * ParseHtmlColor, which reports success and fills an output, and HtmlColorOrClear, which returns
 * the colour directly, so the two have to agree.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/io/HtmlColor.h"

namespace engine {
namespace {

struct Good {
  std::string text;
  int r, g, b, a;
};

class HtmlColorGood : public testing::TestWithParam<Good> {};

TEST_P(HtmlColorGood, Parses) {
  const Good& c = GetParam();
  Color color;
  ASSERT_TRUE(ParseHtmlColor(c.text, color)) << c.text;
  EXPECT_EQ(color, Color::Bytes(c.r, c.g, c.b, c.a)) << c.text;
  EXPECT_EQ(HtmlColorOrClear(c.text), color);
}

// Short forms double each digit: #f80c gives FF, 88, 00 and alpha CC. Without alpha digits alpha
// is 255, and names ignore case.
INSTANTIATE_TEST_SUITE_P(
    Table, HtmlColorGood,
    testing::Values(Good{"#F80", 0xFF, 0x88, 0x00, 255}, Good{"#f80c", 0xFF, 0x88, 0x00, 0xCC},
                    Good{"#1A2b3C", 0x1A, 0x2B, 0x3C, 255}, Good{"#1a2B3c80", 0x1A, 0x2B, 0x3C, 0x80},
                    Good{"#00000000", 0, 0, 0, 0}, Good{"red", 255, 0, 0, 255}, Good{"RED", 255, 0, 0, 255},
                    Good{"aliceblue", 0xF0, 0xF8, 0xFF, 255}, Good{"DarkSlateGray", 0x2F, 0x4F, 0x4F, 255},
                    Good{"darkslategrey", 0x2F, 0x4F, 0x4F, 255}, Good{"grey", 128, 128, 128, 255},
                    Good{"gray", 128, 128, 128, 255}, Good{"green", 0, 128, 0, 255}, Good{"lime", 0, 255, 0, 255},
                    Good{"orange", 0xFF, 0xA5, 0x00, 255}, Good{"rebeccapurple", 0x66, 0x33, 0x99, 255},
                    Good{"lightgoldenrodyellow", 0xFA, 0xFA, 0xD2, 255}, Good{"yellowgreen", 0x9A, 0xCD, 0x32, 255}));

class HtmlColorBad : public testing::TestWithParam<std::string> {};

TEST_P(HtmlColorBad, GivesTransparentBlack) {
  // Starting from white proves that a failed parse overwrites the output with clear.
  Color color = Color::White();
  EXPECT_FALSE(ParseHtmlColor(GetParam(), color)) << GetParam();
  EXPECT_EQ(color, Color::Clear());
  EXPECT_EQ(HtmlColorOrClear(GetParam()), Color::Clear());
}

// The explicit length 4 keeps the NUL inside the string, which a parser working on C strings would
// take for plain "red".
INSTANTIATE_TEST_SUITE_P(Table, HtmlColorBad,
                         testing::Values("", "#", "#1", "#12", "#12345", "#1234567", "#123456789", "#GGG", "#12 456",
                                         "FF0000", "#-12", " red", "red ", "re d", "redd", "transparent",
                                         "rgb(255,0,0)", std::string("red\0", 4), "#ff0000ff00"));

}  // namespace
}  // namespace engine
