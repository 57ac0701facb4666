// UTF-8 conversions through utfcpp, made lenient by replacing what is ill-formed first.
#include "engine/base/Utf8.h"

#include <iterator>

#include <utf8.h>

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Both UTF-8 readers below convert this copy, because utfcpp's checked decoders throw on
// ill-formed bytes.
std::string wellFormed(std::string_view utf8) {
    std::string out;
    // Only a starting size: U+FFFD takes three bytes, so a lone 0xFF grows from one byte to three.
    out.reserve(utf8.size());
    ::utf8::replace_invalid(utf8.begin(), utf8.end(), std::back_inserter(out), kReplacement);
    return out;
}

bool isLeadSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isTrailSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::u32string utf8ToCodePoints(std::string_view utf8) {
    const std::string valid = wellFormed(utf8);
    std::u32string out;
    ::utf8::utf8to32(valid.begin(), valid.end(), std::back_inserter(out));
    return out;
}

// A code point above U+FFFF takes two units here but one element in utf8ToCodePoints: U+1F600
// becomes D83D DE00.
std::u16string utf8ToUtf16(std::string_view utf8) {
    const std::string valid = wellFormed(utf8);
    std::u16string out;
    ::utf8::utf8to16(valid.begin(), valid.end(), std::back_inserter(out));
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    // utfcpp throws on a lone surrogate; it becomes a replacement character first.
    std::u16string paired(utf16);
    for (std::size_t i = 0; i < paired.size(); ++i) {
        if (isLeadSurrogate(paired[i]) && i + 1 < paired.size() && isTrailSurrogate(paired[i + 1])) {
            // Steps over the trail unit, which the next pass would otherwise replace as a lone
            // one. D83D D83D DE00 becomes FFFD D83D DE00.
            ++i;
        } else if (isLeadSurrogate(paired[i]) || isTrailSurrogate(paired[i])) {
            paired[i] = static_cast<char16_t>(kReplacement);
        }
    }
    std::string out;
    // A lower bound, since one unit can need up to three bytes.
    out.reserve(paired.size());
    ::utf8::utf16to8(paired.begin(), paired.end(), std::back_inserter(out));
    return out;
}

}  // namespace engine
