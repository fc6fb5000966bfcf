/*
 * Converts text one code point at a time, re-encoding each through the Append overload for the
 * target string. The converters check code points before handing them over, so Append tests
 * nothing but magnitude. Bad input never stops a conversion: it costs a replacement character and
 * the loop goes on behind it.
 */
#include "engine/platform/jni/Utf16.h"

#include <cstdint>

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void Append(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    // U+1F600 leaves 0xF600 here; its top ten bits give 0xD83D and its low ten 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

void Append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view in) {
  std::u16string out;
  out.reserve(in.size());
  std::size_t i = 0;
  while (i < in.size()) {
    auto b = static_cast<std::uint8_t>(in[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) {  // a stray continuation byte or an invalid lead byte
      Append(out, kReplacement);
      ++i;
      continue;
    }
    // The shift keeps just the lead byte's payload: mask 0x1F, 0x0F or 0x07 for one, two or three
    // continuation bytes.
    char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    std::size_t j = 1;
    for (; j <= static_cast<std::size_t>(extra); ++j) {
      if (i + j >= in.size()) break;
      auto c = static_cast<std::uint8_t>(in[i + j]);
      if ((c & 0xC0) != 0x80) break;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (j <= static_cast<std::size_t>(extra)) {  // truncated sequence: replace what was read
      Append(out, kReplacement);
      // The byte that broke the sequence is not skipped but decoded afresh: E2 82 41 gives U+FFFD,
      // then 'A'.
      i += j;
      continue;
    }
    // Smallest value that needs each length; C0 80 decodes to 0, below 0x80, and so counts as
    // overlong.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    bool overlong = cp < kMin[extra];
    bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    Append(out, overlong || surrogate || cp > 0x10FFFF ? kReplacement : cp);
    i += j;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view in) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    char32_t u = in[i];
    // A high surrogate without a low one behind it falls to the next branch, and the following
    // unit is judged by itself.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      Append(out, 0x10000 + ((u - 0xD800) << 10) + (in[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      Append(out, kReplacement);
    } else {
      Append(out, u);
    }
  }
  return out;
}

}  // namespace engine
