#include <gtest/gtest.h>

#include "engine/platform/jni/Utf16.h"

namespace engine {
namespace {

TEST(Utf16Test, WellFormedTextRoundTrips) {
  const std::pair<std::string, std::u16string> cases[] = {
      {"", u""},
      {"skin_video", u"skin_video"},
      {"执行回调", u"执行回调"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},  // beyond the BMP: a surrogate pair
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const auto& [utf8, utf16] : cases) {
    EXPECT_EQ(Utf8ToUtf16(utf8), utf16) << utf8;
    EXPECT_EQ(Utf16ToUtf8(utf16), utf8) << utf8;
  }
}

TEST(Utf16Test, MalformedInputBecomesReplacementCharacters) {
  const std::pair<std::string, std::u16string> cases[] = {
      {"a\xFF"
       "b",
       u"a\uFFFDb"},
      {"\x80", u"\uFFFD"},
      {"\xE6\x89", u"\uFFFD"},  // truncated at the end
      {"\xE6\x89"
       "a",
       u"\uFFFDa"},                     // truncated before an ASCII byte
      {"\xC0\x80", u"\uFFFD"},          // overlong NUL
      {"\xED\xA0\x80", u"\uFFFD"},      // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD"},  // past U+10FFFF
  };
  for (const auto& [utf8, utf16] : cases) EXPECT_EQ(Utf8ToUtf16(utf8), utf16);
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xDC00), u'x'}), "\xEF\xBF\xBDx");
}

}  // namespace
}  // namespace engine
