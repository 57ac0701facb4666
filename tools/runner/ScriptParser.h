// Turns the lines of a runner script into commands, or into the reason a line is malformed.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace runner {

// One command of a script. The fields a command does not use stay at their defaults.
struct ScriptCommand {
    enum class Kind {
        Frame,    // width, height in `numbers`
        Clock,    // seconds since the epoch (UTC) in `numbers[0]`
        Seed,     // `integer`
        Lang,     // `integer`
        SetInt,   // `key`, `integer`
        SetBool,  // `key`, `flag`
        Launch,
        Wait,  // seconds in `numbers[0]`
        Down,  // x, y in `numbers`
        Move,
        Up,
        Cancel,  // x, y in `numbers`: the system takes the touch away
        Tap,
        Press,  // node name in `key`
        Key,    // key code in `integer`
        Background,
        Foreground,
        Place,  // slot, row, column in `numbers`
        Hold,   // slot, row, column in `numbers`
        Release,
        Hint,
        Aids,  // on or off in `flag`
        State,
        Shot,    // file in `key`
        Resize,  // width, height in `numbers`
        Fault,   // Java method in `key`, fault ("throw", "null", "missing", "ok") in `text`
    };
    Kind kind = Kind::State;
    int line = 0;
    std::vector<double> numbers;
    long long integer = 0;
    bool flag = false;
    std::string key;
    std::string text;
};

// The outcome of one line: a command, nothing (a blank line or a comment), or an error text
// ("unknown command \"jump\"") that the runner reports as "line N: <error>".
struct ParsedLine {
    std::optional<ScriptCommand> command;
    std::string error;
    bool ok() const { return error.empty(); }
};

class ScriptParser {
public:
    // Parses one line; `lineNumber` counts from 1 and is kept in the command.
    static ParsedLine parseLine(const std::string& text, int lineNumber);

    // "YYYY-MM-DD HH:MM:SS" in UTC to seconds since the epoch; nullopt when malformed or not a
    // real moment (month 13, February 30th).
    static std::optional<double> parseClock(const std::string& date, const std::string& time);
    // A key name ("back", "enter", "space", "menu", "p") or a non-negative integer code.
    static std::optional<int> parseKeyCode(const std::string& text);
    // The whole text as a finite number / a whole number; nullopt for anything else ("12x").
    static std::optional<double> parseNumber(const std::string& text);
    static std::optional<long long> parseInteger(const std::string& text);

    // Splits at blanks (spaces and tabs).
    static std::vector<std::string> words(const std::string& text);
};

}  // namespace runner
