#pragma once
// UTF-8 <-> UTF-16 for strings that cross into the JVM. Java's own "modified
// UTF-8" differs from real UTF-8 (NUL, characters beyond the BMP), so the
// seam converts by hand; malformed input becomes U+FFFD instead of
// reaching the JVM.

#include <string>
#include <string_view>

namespace engine {

/// UTF-16 code units of a UTF-8 text; each malformed sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
/// UTF-8 of UTF-16 code units; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace engine
