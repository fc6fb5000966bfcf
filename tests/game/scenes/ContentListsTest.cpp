// The content lists' reader: a list of strings is taken whole or not at all.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/scenes/ContentLists.h"

namespace game {
namespace {

TEST(ContentLists, AListIsTakenWholeOrNotAtAll) {
  struct Case {
    const char* text;
    std::optional<std::vector<std::string>> list;
    const char* why;  // part of the error
  };
  const Case cases[] = {
      {R"({"colors": ["#102030", "#ffeedd"]})", std::vector<std::string>{"#102030", "#ffeedd"}, ""},
      {R"({"colors": []})", std::vector<std::string>{}, ""},
      {R"(["#102030"])", std::nullopt, "not a JSON object"},
      {R"({"colours": ["#102030"]})", std::nullopt, "no list \"colors\""},
      {R"({"colors": "#102030"})", std::nullopt, "no list \"colors\""},
      {R"({"colors": ["#102030", 7, "#ffeedd"]})", std::nullopt, "something other than text"},
      {"{\"colors\": [\"#10", std::nullopt, "not a JSON object"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(ParseStringList(c.text, "colors", error), c.list) << c.text;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.text << " -> " << error;
  }
}

}  // namespace
}  // namespace game
