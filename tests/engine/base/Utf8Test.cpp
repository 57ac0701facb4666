// UTF-8 text to code points and to and from the Java side's UTF-16, well-formed and not.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Utf8.h"

namespace {

using engine::utf16ToUtf8;
using engine::utf8ToCodePoints;
using engine::utf8ToUtf16;

// Runs the UTF-8 and UTF-16 converters over tables that spell the same text in each encoding.
// Well-formed rows must survive the trip to UTF-16 and back and also decode to the listed code
// points. Ill-formed rows are checked in one direction only, because a replacement character does
// not keep the bytes it stands for.
struct TextCase {
    const char* name;
    std::string utf8;
    std::u16string utf16;
    std::u32string codePoints;
};

class Utf8Text : public ::testing::TestWithParam<TextCase> {};

TEST_P(Utf8Text, WellFormedTextRoundTripsThroughUtf16AndDecodesToItsCodePoints) {
    const TextCase& c = GetParam();
    EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.name;
    EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8) << c.name;
    EXPECT_EQ(utf8ToCodePoints(c.utf8), c.codePoints) << c.name;
}

// The four-byte row shows the surrogate arithmetic: 0x1F600 less 0x10000 is 0xF600, whose high ten
// bits, 0x3D, give D83D and whose low ten, 0x200, give DE00. The NUL row passes explicit lengths,
// since a string built from a bare literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8Text,
    ::testing::Values(TextCase{"empty", "", u"", U""},
                      TextCase{"ascii", "turn on bgMusic", u"turn on bgMusic", U"turn on bgMusic"},
                      TextCase{"two bytes", "caf\xC3\xA9", u"caf\u00E9", U"caf\u00E9"},
                      TextCase{"three bytes", "\xE6\x9A\x82\xE5\x81\x9C", u"\u6682\u505C", U"\u6682\u505C"},
                      TextCase{"four bytes", "\xF0\x9F\x98\x80", std::u16string{char16_t(0xD83D), char16_t(0xDE00)},
                               std::u32string{char32_t(0x1F600)}},
                      TextCase{"last code point", "\xF4\x8F\xBF\xBF",
                               std::u16string{char16_t(0xDBFF), char16_t(0xDFFF)}, std::u32string{char32_t(0x10FFFF)}},
                      TextCase{"embedded nul", std::string("a\0b", 3), std::u16string(u"a\0b", 3),
                               std::u32string(U"a\0b", 3)}),
    [](const ::testing::TestParamInfo<TextCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "two bytes"
        // becomes "two_bytes".
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST(Utf8BadText, EachIllFormedSequenceBecomesOneReplacementCharacter) {
    struct BadCase {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    };
    // An overlong form or an encoded surrogate counts as one sequence and yields one U+FFFD, while
    // FF and FE can each start nothing and yield one apiece. The literal before "b" is split
    // because a hex escape would otherwise take the b as another digit.
    const BadCase cases[] = {
        {"lone continuation", "a\x80z", u"a\uFFFDz"},
        {"truncated at the end", "a\xE6\x9A", u"a\uFFFD"},
        {"truncated before ascii",
         "\xE6\x9A"
         "b",
         u"\uFFFDb"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
        {"beyond the last code point", "\xF4\x90\x80\x80", u"\uFFFD"},
        {"invalid lead", "\xFF\xFE", u"\uFFFD\uFFFD"},
    };
    for (const BadCase& c : cases) {
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.name;
        // Widening unit by unit gives the right code points only while no expected text here holds
        // a surrogate pair.
        EXPECT_EQ(utf8ToCodePoints(c.utf8), std::u32string(c.utf16.begin(), c.utf16.end())) << c.name;
    }
}

TEST(Utf8BadText, LoneSurrogatesBecomeReplacementCharacters) {
    EXPECT_EQ(utf16ToUtf8(std::u16string{u'a', char16_t(0xD800), u'b'}),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(utf16ToUtf8(std::u16string{char16_t(0xDC00), char16_t(0xD800)}), "\xEF\xBF\xBD\xEF\xBF\xBD");
    // The first D800 is followed by another high surrogate and so stands alone; the second pairs
    // with DC00 to make U+10000.
    EXPECT_EQ(utf16ToUtf8(std::u16string{char16_t(0xD800), char16_t(0xD800), char16_t(0xDC00)}),
              "\xEF\xBF\xBD\xF0\x90\x80\x80");
}

}  // namespace
