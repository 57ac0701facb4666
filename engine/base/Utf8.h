// Conversions of UTF-8 text to code points and to and from UTF-16, for fonts and the Java side.
// Ill-formed input never throws and never stops a conversion: each ill-formed UTF-8 sequence
// (a lead byte with the continuation bytes after it) and each lone UTF-16 surrogate becomes
// one U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace engine {

std::u32string utf8ToCodePoints(std::string_view utf8);
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace engine
