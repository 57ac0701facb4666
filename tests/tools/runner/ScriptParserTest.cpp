// The parts of a script line: clock moments, key names, numbers, and what each command keeps.
#include <gtest/gtest.h>

#include "tools/runner/ScriptParser.h"

namespace {

using runner::ScriptCommand;
using runner::ScriptParser;

// Such a line is ok() yet holds no command, so a caller has to check both before using the
// command. Blanks before the # do not stop it being a comment.
TEST(ScriptParser, SkipsBlankLinesAndComments) {
    for (const char* text : {"", "   ", "\t", "# state", "   # launch"}) {
        const auto parsed = ScriptParser::parseLine(text, 7);
        EXPECT_TRUE(parsed.ok()) << text;
        EXPECT_FALSE(parsed.command.has_value()) << text;
    }
}

// One row of the clock table. As any negative value means malformed, the table cannot express a
// moment before 1970.
struct ClockCase {
    const char* date;
    const char* time;
    double seconds;  // -1: malformed
};

class ClockMoments : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockMoments, AreSecondsSinceTheEpochInUtc) {
    const ClockCase& c = GetParam();
    const auto t = ScriptParser::parseClock(c.date, c.time);
    if (c.seconds < 0) {
        EXPECT_FALSE(t.has_value()) << c.date << " " << c.time;
    } else {
        // ASSERT rather than EXPECT, because the next line dereferences the optional.
        ASSERT_TRUE(t.has_value()) << c.date << " " << c.time;
        EXPECT_DOUBLE_EQ(*t, c.seconds);
    }
}

// 2026-03-01 10:00:00 is 59 days and 10 hours after the row before it: 1767225600 + 59 * 86400 +
// 36000 = 1772359200. February 29 passes in 2024, a leap year, and fails in 2023. The other
// refused rows have a month 13, an hour 24, a one-digit month and a time without seconds.
INSTANTIATE_TEST_SUITE_P(
    Table, ClockMoments,
    ::testing::Values(ClockCase{"1970-01-01", "00:00:00", 0}, ClockCase{"2026-01-01", "00:00:00", 1767225600},
                      ClockCase{"2026-03-01", "10:00:00", 1772359200}, ClockCase{"2024-02-29", "23:59:59", 1709251199},
                      ClockCase{"2023-02-29", "10:00:00", -1}, ClockCase{"2026-13-01", "10:00:00", -1},
                      ClockCase{"2026-01-01", "24:00:00", -1}, ClockCase{"2026-1-01", "10:00:00", -1},
                      ClockCase{"2026-01-01", "10:00", -1}));

// A name and its number give the same code, and a number needs no name to pass. Names are
// case-sensitive, so "Back" is refused.
TEST(ScriptParser, KnowsKeyNamesAndCodes) {
    EXPECT_EQ(ScriptParser::parseKeyCode("back"), 6);
    EXPECT_EQ(ScriptParser::parseKeyCode("6"), 6);
    EXPECT_EQ(ScriptParser::parseKeyCode("enter"), 35);
    EXPECT_EQ(ScriptParser::parseKeyCode("139"), 139);
    EXPECT_FALSE(ScriptParser::parseKeyCode("-1").has_value());
    EXPECT_FALSE(ScriptParser::parseKeyCode("Back").has_value());
}

TEST(ScriptParser, TakesOnlyPlainDecimalNumbers) {
    EXPECT_EQ(ScriptParser::parseNumber("540"), 540.0);
    EXPECT_EQ(ScriptParser::parseNumber("-12.5"), -12.5);
    EXPECT_EQ(ScriptParser::parseNumber("1e2"), 100.0);
    // The whole text must be a number. C's strtod would take "0x10", "inf", "nan" and " 3", and
    // would read 12 from "12x"; here each is refused.
    for (const char* bad : {"", "12x", "0x10", "inf", "nan", "1,5", " 3"}) {
        EXPECT_FALSE(ScriptParser::parseNumber(bad).has_value()) << bad;
    }
    EXPECT_EQ(ScriptParser::parseInteger("-7"), -7);
    EXPECT_FALSE(ScriptParser::parseInteger("7.0").has_value());
    // Twenty digits, more than 64 bits can hold: an overflow must give no value, not a clamped or
    // wrapped one.
    EXPECT_FALSE(ScriptParser::parseInteger("99999999999999999999").has_value());
}

// Which field holds a value depends on the command: numbers, integer, flag, key or text. Each
// ASSERT guards the dereferences after it.
TEST(ScriptParser, KeepsTheValuesOfEachCommand) {
    const auto place = ScriptParser::parseLine("place 2 9 0", 3);
    ASSERT_TRUE(place.command.has_value());
    EXPECT_EQ(place.command->kind, ScriptCommand::Kind::Place);
    // The line number is the second argument of parseLine, passed through unchanged.
    EXPECT_EQ(place.command->line, 3);
    EXPECT_EQ(place.command->numbers, (std::vector<double>{2, 9, 0}));

    // The type word picks the kind: bool gives SetBool with its value in flag, int gives SetInt
    // with its value in integer.
    const auto set = ScriptParser::parseLine("set stopPlayBgMusic bool true", 1);
    ASSERT_TRUE(set.command.has_value());
    EXPECT_EQ(set.command->kind, ScriptCommand::Kind::SetBool);
    EXPECT_EQ(set.command->key, "stopPlayBgMusic");
    EXPECT_TRUE(set.command->flag);

    const auto setInt = ScriptParser::parseLine("set isDayMode int -3", 1);
    ASSERT_TRUE(setInt.command.has_value());
    EXPECT_EQ(setInt.command->kind, ScriptCommand::Kind::SetInt);
    EXPECT_EQ(setInt.command->integer, -3);

    // The path is the rest of the line: the space inside it stays, the blanks around it go.
    const auto shot = ScriptParser::parseLine("shot  my pictures/menu.png  ", 1);
    ASSERT_TRUE(shot.command.has_value());
    EXPECT_EQ(shot.command->key, "my pictures/menu.png");

    // Tabs separate as spaces do, and a coordinate may be fractional or negative.
    const auto tap = ScriptParser::parseLine("  tap\t540.5 -20", 1);
    ASSERT_TRUE(tap.command.has_value());
    EXPECT_EQ(tap.command->numbers, (std::vector<double>{540.5, -20}));

    // A single whole number goes to integer, not to numbers.
    const auto lang = ScriptParser::parseLine("lang 5", 1);
    ASSERT_TRUE(lang.command.has_value());
    EXPECT_EQ(lang.command->integer, 5);

    const auto cancel = ScriptParser::parseLine("cancel 300 900", 1);
    ASSERT_TRUE(cancel.command.has_value());
    EXPECT_EQ(cancel.command->kind, ScriptCommand::Kind::Cancel);
    EXPECT_EQ(cancel.command->numbers, (std::vector<double>{300, 900}));

    const auto resize = ScriptParser::parseLine("resize 768 1024", 1);
    ASSERT_TRUE(resize.command.has_value());
    EXPECT_EQ(resize.command->kind, ScriptCommand::Kind::Resize);
    EXPECT_EQ(resize.command->numbers, (std::vector<double>{768, 1024}));

    const auto fault = ScriptParser::parseLine("fault getActivity null", 1);
    ASSERT_TRUE(fault.command.has_value());
    EXPECT_EQ(fault.command->kind, ScriptCommand::Kind::Fault);
    EXPECT_EQ(fault.command->key, "getActivity");
    EXPECT_EQ(fault.command->text, "null");
}

// Each message quotes the word as it was typed and names the accepted range, so a change of
// wording or limit has to be made here too. Slot 3 is the first value past its range, and column
// -1 the last one before it.
TEST(ScriptParser, RefusesOutOfRangeValues) {
    EXPECT_EQ(ScriptParser::parseLine("place 3 0 0", 1).error, "slot \"3\" must be 0 to 2");
    EXPECT_EQ(ScriptParser::parseLine("place 0 0 -1", 1).error, "column \"-1\" must be 0 to 9");
    EXPECT_EQ(ScriptParser::parseLine("wait -1", 1).error, "wait \"-1\" must be 0 to 86400 seconds");
    EXPECT_EQ(ScriptParser::parseLine("frame 0 960", 1).error, "frame size \"0\" must be 1 to 16384");
    EXPECT_EQ(ScriptParser::parseLine("resize 540 99999", 1).error, "resize size \"99999\" must be 1 to 16384");
    EXPECT_EQ(ScriptParser::parseLine("fault logEvent crash", 1).error,
              "fault \"crash\" is not throw, null, missing or ok");
    EXPECT_EQ(ScriptParser::parseLine("cancel 300", 1).error, "missing argument for cancel (usage: cancel X Y)");
    EXPECT_EQ(ScriptParser::parseLine("seed -4", 1).error, "seed \"-4\" is not a non-negative integer");
    // 4294967296 is 2 to the power 32; cut to 32 bits it would become 0, so it has to be refused,
    // not stored.
    EXPECT_EQ(ScriptParser::parseLine("set UserScore int 4294967296", 1).error,
              "value \"4294967296\" is not an integer");
}

}  // namespace
