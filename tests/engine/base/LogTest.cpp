// The debug and system logs: formatting, sinks, and putting the default back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"

using namespace engine;

// The sink is handed the finished text with no newline added. Comparing the whole vector also pins
// the order and that one call makes one line.
TEST(Log, FormatsLikePrintfAndHandsTheLineToTheSink) {
    std::vector<std::string> lines;
    setDebugLogSink([&](const std::string& line) { lines.push_back(line); });
    log("bad cell position is %d,%d", 3, -1);
    log("no enough space");
    log("%s=%.2f", "gain", 0.5);
    // The sink refers to a local vector, so it must be taken out before the test returns. An empty
    // function does that.
    setDebugLogSink({});
    EXPECT_EQ(lines, (std::vector<std::string>{"bad cell position is 3,-1", "no enough space", "gain=0.50"}));
}

TEST(Log, KeepsLongLinesWhole) {
    std::string captured;
    setDebugLogSink([&](const std::string& line) { captured = line; });
    // The finished line is 5002 characters, 5000 plus the two brackets, so a formatter that writes
    // into a small fixed buffer would cut it and fail here.
    const std::string longText(5000, 'x');
    log("<%s>", longText.c_str());
    setDebugLogSink({});
    EXPECT_EQ(captured, "<" + longText + ">");
}

TEST(Log, TheSystemLogCarriesItsTagSeparately) {
    std::vector<std::pair<std::string, std::string>> lines;
    // The tag arrives as its own argument, so a sink can pass it on or join it to the text as it
    // likes.
    setSystemLogSink([&](const std::string& tag, const std::string& line) { lines.emplace_back(tag, line); });
    systemLog("main", "started %d", 1);
    setSystemLogSink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, "main");
    EXPECT_EQ(lines[0].second, "started 1");
}

TEST(Log, AMutedDebugLogHandsNothingOnYetTheSystemLogGoesOn) {
    std::vector<std::string> debug, system;
    setDebugLogSink([&](const std::string& line) { debug.push_back(line); });
    setSystemLogSink([&](const std::string& tag, const std::string& line) { system.push_back(tag + ": " + line); });
    // The mute is a state apart from the sink, so it has to be lifted separately. A line logged
    // under it is dropped, not kept for later: after unmuting only "type 4" arrives.
    setDebugLogMuted(true);
    log("type %d", 3);
    systemLog("main", "started");
    setDebugLogMuted(false);
    log("type %d", 4);
    setDebugLogSink({});
    setSystemLogSink({});
    EXPECT_EQ(debug, (std::vector<std::string>{"type 4"}));
    EXPECT_EQ(system, (std::vector<std::string>{"main: started"}));
}

TEST(Log, AnEmptySinkRestoresStandardError) {
    std::vector<std::string> lines;
    setDebugLogSink([&](const std::string& line) { lines.push_back(line); });
    // The getter gives an empty function while the default is in force, so its truth value tells
    // whether a sink is set.
    EXPECT_TRUE(static_cast<bool>(getDebugLogSink()));
    setDebugLogSink({});
    EXPECT_FALSE(static_cast<bool>(getDebugLogSink()));
    ::testing::internal::CaptureStderr();
    // Without sinks both logs write to standard error and end each line with a newline. The system
    // log also puts its tag and a colon in front.
    log("to stderr %d", 7);
    systemLog("tag", "system");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "to stderr 7\ntag: system\n");
    EXPECT_TRUE(lines.empty());
}

TEST(Log, ASinkMayReplaceItselfWhileLogging) {
    std::vector<std::string> second;
    // The outer sink is replaced while its own call is still running, so log() must not depend on
    // the stored function staying the same during the call. The outer sink records nothing, so
    // "first" leaves no trace and "second" goes to the new one.
    setDebugLogSink(
        [&](const std::string&) { setDebugLogSink([&](const std::string& line) { second.push_back(line); }); });
    log("first");
    log("second");
    setDebugLogSink({});
    EXPECT_EQ(second, (std::vector<std::string>{"second"}));
}

TEST(Log, AQuotedInputIsCutAt200BytesWithItsWholeLengthNamed) {
    struct Case {
        const char* what;
        std::string text;
        std::string quoted;
        std::string clipped;
    };
    const std::string cut(200, 'a');
    // 199 plain bytes and then a three-byte character that does not fit whole.
    const std::string wide = std::string(199, 'b') + "\xe4\xb8\xad" + std::string(50, 'c');
    // The named length is that of the whole input, not of the part kept. For the wide text it is
    // 199 + 3 + 50 = 252. A cut at 200 would keep one byte of the three-byte character, so it
    // moves back to 199. The dots stand inside the closing quote and the length outside it.
    // Explicit string lengths keep a NUL in the literal from ending the text early.
    const Case cases[] = {
        {"short", "jump", "\"jump\"", "jump"},
        {"exactly 200 bytes", cut, "\"" + cut + "\"", cut},
        {"a megabyte", std::string(1 << 20, 'a'), "\"" + cut + "...\" (1048576 bytes)", cut + "... (1048576 bytes)"},
        {"a character across the cut", wide, "\"" + std::string(199, 'b') + "...\" (252 bytes)",
         std::string(199, 'b') + "... (252 bytes)"},
        // A terminal's escape sequences and other control bytes come out written, never raw.
        {"control bytes", std::string("\033]0;title\007 a\tb\nc\rd\\e\x7f", 21),
         "\"\\x1b]0;title\\x07 a\\tb\\nc\\rd\\\\e\\x7f\"", "\\x1b]0;title\\x07 a\\tb\\nc\\rd\\\\e\\x7f"},
        {"a NUL byte", std::string("a\0b", 3), "\"a\\x00b\"", "a\\x00b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(quoteForLog(c.text), c.quoted);
        EXPECT_EQ(clipForLog(c.text), c.clipped);
    }
}
