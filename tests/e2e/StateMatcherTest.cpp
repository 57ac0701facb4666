// The matching rules of expected states: what passes, and that each kind of difference is caught
// and named by its path.
#include <gtest/gtest.h>

#include "tests/e2e/StateMatcher.h"

namespace {

using e2e::StateMatcher;
using nlohmann::json;

// Checks StateMatcher::differences on small pairs of JSON texts. Each row of the table holds an
// expected value, an actual value and the single line that should be reported, or an empty text
// for a match. The parameterized test parses both and compares the result, and a separate test
// covers a state with several differences at once. The report texts are compared in full, so they
// change together with the wording in the matcher.
struct MatchCase {
    const char* label;
    const char* expected;
    const char* actual;
    const char* difference;  // empty: it matches
};

class Matching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Matching, FindsExactlyTheDifference) {
    const MatchCase& c = GetParam();
    const auto found = StateMatcher::differences(json::parse(c.expected), json::parse(c.actual));
    if (std::string(c.difference).empty()) {
        // front() is safe on an empty list here because GoogleTest evaluates the streamed message
        // only when the check fails.
        EXPECT_TRUE(found.empty()) << found.front();
    } else {
        // Exactly one difference is allowed, and the test stops otherwise, so front() below has an
        // element to return.
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found.front(), c.difference);
    }
}

// In IncludesOutOfOrder, "c" is found at index 2, so the search for "a" starts at 3 and finds
// nothing, although "a" stands at index 0. In ExcludesListsOfLists, [56,2] is matched as a whole
// list: [56,1] differs in its second item and [30,2] in its first, so neither counts as a hit. The
// labels become test names and must stay unique, with no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Rules, Matching,
    ::testing::Values(
        MatchCase{"OnlyNamedKeysCount", R"({"scene":"play"})", R"({"scene":"play","time":3.5})", ""},
        MatchCase{"AMissingKey", R"({"held":-1})", R"({"scene":"menu"})", "held: missing"},
        MatchCase{"ANestedValue", R"({"store":{"UserScore":41}})", R"({"store":{"UserScore":40,"GameType":0}})",
                  "store.UserScore: expected 41, found 40"},
        MatchCase{"NumbersWithinAMillionth", R"({"time":0.3})", R"({"time":0.30000000000000004})", ""},
        MatchCase{"AStringIsNoNumber", R"({"scoreText":"5"})", R"({"scoreText":5})",
                  "scoreText: expected \"5\", found 5"},
        MatchCase{"ListLength", R"({"tray":[1,17]})", R"({"tray":[1,17,0]})",
                  "tray: expected 2 items, found 3: [1,17,0]"},
        MatchCase{"ListItem", R"({"board":{"codes":[0,1]}})", R"({"board":{"codes":[0,-1]}})",
                  "board.codes[1]: expected 1, found -1"},
        MatchCase{"IncludesInOrder", R"({"log":{"$includes":["a","c"]}})", R"({"log":["a","b","c"]})", ""},
        MatchCase{"IncludesOutOfOrder", R"({"log":{"$includes":["c","a"]}})", R"({"log":["a","b","c"]})",
                  "log: no \"a\" after the items found before it in [\"a\",\"b\",\"c\"]"},
        MatchCase{"IncludesMissing", R"({"java":{"$includes":["command 4116"]}})", R"({"java":["command 4113"]})",
                  "java: no \"command 4116\" in [\"command 4113\"]"},
        MatchCase{"IncludesNeedsAList", R"({"java":{"$includes":["x"]}})", R"({"java":"x"})",
                  "java: expected a list, found \"x\""},
        MatchCase{"Excludes", R"({"audio":{"$excludes":["lose"]}})", R"({"audio":["win","lose"]})",
                  "audio[1]: holds \"lose\", which must not be there"},
        MatchCase{"ExcludesListsOfLists", R"({"erasers":{"$excludes":[[56,2]]}})", R"({"erasers":[[56,1],[30,2]]})",
                  ""},
        MatchCase{"BothRules", R"({"a":{"$includes":["win"],"$excludes":["lose"]}})", R"({"a":["click","win"]})", ""},
        MatchCase{"ObjectsInsideIncludes", R"({"n":{"$includes":[{"k":1}]}})", R"({"n":[{"k":2},{"k":1,"z":0}]})", ""},
        MatchCase{"BooleansExactly", R"({"ended":false})", R"({"ended":true})", "ended: expected false, found true"}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.label); });

// The lines come in key order (held, layers, scene), not in the order written in the text, because
// the json type sorts its keys. The missing key does not stop the comparison of the others.
TEST(Matching, ReportsEveryDifferenceOfAState) {
    const auto found = StateMatcher::differences(json::parse(R"({"scene":"play","layers":[],"held":-1})"),
                                                 json::parse(R"({"scene":"menu","layers":["pauseLayer"]})"));
    EXPECT_EQ(found, (std::vector<std::string>{"held: missing", "layers: expected 0 items, found 1: [\"pauseLayer\"]",
                                               "scene: expected \"play\", found \"menu\""}));
}

}  // namespace
