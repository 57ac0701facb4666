// The bridge's text conversion between our UTF-8 and the Java side's UTF-16.
#include <gtest/gtest.h>

#include <string>

#include "app/JNIUtils.h"

namespace {

// One row holds the same text in both encodings and is converted in each direction. Only
// well-formed text belongs here, because a replaced character cannot be turned back into its
// original bytes; the ill-formed cases below therefore check one direction each.
struct TextCase {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

class JNIUtilsText : public ::testing::TestWithParam<TextCase> {};

TEST_P(JNIUtilsText, WellFormedTextRoundTrips) {
    const TextCase& c = GetParam();
    EXPECT_EQ(JNIUtils::utf8ToUtf16(c.utf8), c.utf16) << c.name;
    EXPECT_EQ(JNIUtils::utf16ToUtf8(c.utf16), c.utf8) << c.name;
}

// The rows cover each UTF-8 length. The four-byte one is U+1F600: less 0x10000 it leaves 0xF600,
// whose upper ten bits give 0xD83D and lower ten 0xDE00. The row with a NUL passes its length of
// 3, as a plain literal would stop after "a".
INSTANTIATE_TEST_SUITE_P(
    Texts, JNIUtilsText,
    ::testing::Values(TextCase{"empty", "", u""}, TextCase{"ascii", "turn on bgMusic", u"turn on bgMusic"},
                      TextCase{"two bytes", "caf\xC3\xA9", u"caf\u00E9"},
                      TextCase{"three bytes", "\xE6\x9A\x82\xE5\x81\x9C", u"\u6682\u505C"},
                      TextCase{"four bytes", "\xF0\x9F\x98\x80", std::u16string{char16_t(0xD83D), char16_t(0xDE00)}},
                      TextCase{"last code point", "\xF4\x8F\xBF\xBF", std::u16string{char16_t(0xDBFF), char16_t(0xDFFF)}},
                      TextCase{"embedded nul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)}),
    [](const ::testing::TestParamInfo<TextCase>& info) {
        std::string name = info.param.name;
        // GoogleTest allows no spaces in parameter names, so "two bytes" becomes "two_bytes".
        for (char& ch : name) if (ch == ' ') ch = '_';
        return name;
    });

struct BadCase {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

TEST(JNIUtilsBadText, IllFormedUtf8BecomesReplacementCharacters) {
    // The number of U+FFFD is part of the contract. A cut-off E6 9A gives one and the "b" after it
    // survives, while C0 AF gives two. E0 80 AF, an encoded surrogate and F4 90 80 80 each
    // collapse into a single one.
    const BadCase cases[] = {
        {"lone continuation", "a\x80z", u"a\uFFFDz"},
        {"truncated at the end", "a\xE6\x9A", u"a\uFFFD"},
        {"truncated before ascii", "\xE6\x9A" "b", u"\uFFFDb"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
        {"beyond the last code point", "\xF4\x90\x80\x80", u"\uFFFD"},
        {"invalid lead", "\xFF\xFE", u"\uFFFD\uFFFD"},
    };
    for (const BadCase& c : cases) EXPECT_EQ(JNIUtils::utf8ToUtf16(c.utf8), c.utf16) << c.name;
}

TEST(JNIUtilsBadText, LoneSurrogatesBecomeReplacementCharacters) {
    // The literal is split before "b" because b is a hex digit and would be read as part of the
    // \xBD escape.
    EXPECT_EQ(JNIUtils::utf16ToUtf8(std::u16string{u'a', char16_t(0xD800), u'b'}), "a\xEF\xBF\xBD" "b");
    // Both halves are present but low comes before high, so they form no pair and each is replaced
    // by itself.
    EXPECT_EQ(JNIUtils::utf16ToUtf8(std::u16string{char16_t(0xDC00), char16_t(0xD800)}),
              "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
