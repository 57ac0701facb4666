// Parsing of runner script lines: one command per line, checked word by word.
#include "tools/runner/ScriptParser.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>

#include "engine/base/Log.h"

namespace runner {
namespace {

using Kind = ScriptCommand::Kind;

// One row of the command table. The argument count is checked before a command's own words are
// read, and the usage text goes into the message when the count is wrong.
struct Spec {
    Kind kind;
    int arguments;  // the number of words after the command word
    const char* usage;
};

// Built on the first call and shared by all later ones. The counts here are what lets the switch
// in parseLine read w[1] to w[3] without testing the size, so a row and its case must change
// together. The two forms of "set" share one row; SetBool has none and is chosen while parsing.
const std::map<std::string, Spec>& commandTable() {
    static const std::map<std::string, Spec> table = {
        {"frame", {Kind::Frame, 2, "frame W H"}},
        {"clock", {Kind::Clock, 2, "clock YYYY-MM-DD HH:MM:SS"}},
        {"seed", {Kind::Seed, 1, "seed N"}},
        {"lang", {Kind::Lang, 1, "lang CODE"}},
        {"set", {Kind::SetInt, 3, "set KEY int VALUE or set KEY bool true|false"}},
        {"launch", {Kind::Launch, 0, "launch"}},
        {"wait", {Kind::Wait, 1, "wait SECONDS"}},
        {"down", {Kind::Down, 2, "down X Y"}},
        {"move", {Kind::Move, 2, "move X Y"}},
        {"up", {Kind::Up, 2, "up X Y"}},
        {"cancel", {Kind::Cancel, 2, "cancel X Y"}},
        {"tap", {Kind::Tap, 2, "tap X Y"}},
        {"press", {Kind::Press, 1, "press NAME"}},
        {"key", {Kind::Key, 1, "key CODE"}},
        {"background", {Kind::Background, 0, "background"}},
        {"foreground", {Kind::Foreground, 0, "foreground"}},
        {"place", {Kind::Place, 3, "place SLOT ROW COL"}},
        {"hold", {Kind::Hold, 3, "hold SLOT ROW COL"}},
        {"release", {Kind::Release, 0, "release"}},
        {"hint", {Kind::Hint, 0, "hint"}},
        {"aids", {Kind::Aids, 1, "aids on|off"}},
        {"state", {Kind::State, 0, "state"}},
        {"shot", {Kind::Shot, 1, "shot FILE"}},
        {"resize", {Kind::Resize, 2, "resize W H"}},
        {"fault", {Kind::Fault, 2, "fault METHOD throw|null|missing|ok"}},
    };
    return table;
}

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Days from 1970-01-01 to the given civil date (proleptic Gregorian calendar).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // January and February are counted as the end of the year before, which puts a leap day last
    // in its year. 1970-01-01 is therefore handled as a day of 1969.
    y -= m <= 2;
    // Division truncates towards zero, so negative years are shifted by 399 first to round down;
    // the year within the era then stays 0 to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year counted from 1 March. The fraction reproduces the 31 and 30 day pattern of
    // the months: January is month 10, and (153 * 10 + 2) / 5 = 306 days lie before it.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 moves the zero to 1970-01-01. For that date
    // era 4, year 369 and day 306 give 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Exactly `digits` decimal digits.
std::optional<int> fixedDigits(const std::string& text, std::size_t from, std::size_t digits) {
    // Checked first, so that the loop can't read beyond the text.
    if (from + digits > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = from; i < from + digits; ++i) {
        // Signs and blanks are refused as well, so "-1" or " 7" is no two-digit field.
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The script's own words go through the log's quoting before they appear in an error message.
std::string quoted(const std::string& text) { return engine::quoteForLog(text); }

}  // namespace

// Splits at blanks, tabs and carriage returns, so a script with Windows line ends parses like any
// other. There is no quoting: a word can't contain a blank.
std::vector<std::string> ScriptParser::words(const std::string& text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != '\r') ++j;
        // Blanks at the end of the text leave i and j equal; without this test they would add an
        // empty word, and parseLine reads the first character of its first word.
        if (j > i) out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

// The whole word must be a number: "12px" and "" give nothing, "-3.5" and "1e2" are accepted.
std::optional<double> ScriptParser::parseNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    // strtod sets errno on a range error but doesn't clear it on success, so an old value would
    // otherwise be taken for a failure.
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The end pointer must reach the end of the word, which refuses trailing characters; overflow
    // and infinities are refused here too.
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
    // strtod takes hexadecimal and "inf"/"nan" spellings; a script coordinate is plain decimal.
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return std::nullopt;
    }
    return value;
}

// Checks the characters first, then converts: an optional sign followed by digits only. That way
// strtoll needs no end pointer, and what is left to fail is a value outside long long.
std::optional<long long> ScriptParser::parseInteger(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    // A sign alone has no digits and is no number.
    if (i == text.size()) return std::nullopt;
    for (std::size_t k = i; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') return std::nullopt;
    }
    // Cleared for the same reason as in parseNumber: only this conversion's range error may count.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE) return std::nullopt;
    return value;
}

// Gives seconds since 1970-01-01 00:00:00, with the text taken as it stands and no time zone
// applied: 1970-01-02 00:00:01 is 1 * 86400 + 1 = 86401.
std::optional<double> ScriptParser::parseClock(const std::string& date, const std::string& time) {
    // Length and separators are fixed, so 2024-3-1 is refused. The digit fields are then read from
    // known places.
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
    if (time.size() != 8 || time[2] != ':' || time[5] != ':') return std::nullopt;
    const auto year = fixedDigits(date, 0, 4), month = fixedDigits(date, 5, 2), day = fixedDigits(date, 8, 2);
    const auto hour = fixedDigits(time, 0, 2), minute = fixedDigits(time, 3, 2), second = fixedDigits(time, 6, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be checked before it serves as an index into kDays.
    if (*month < 1 || *month > 12 || *day < 1) return std::nullopt;
    // February has 29 days in 2024 and 2000, but 28 in 1900, which isLeap refuses as a century not
    // divisible by 400.
    const int daysInMonth = kDays[*month - 1] + (*month == 2 && isLeap(*year) ? 1 : 0);
    if (*day > daysInMonth || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    const long long days = daysFromCivil(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day));
    // The days are long long, which makes the whole sum 64 bits wide; a plain int would overflow
    // for dates after early 2038. A double holds every whole second of a four-digit year exactly.
    return static_cast<double>(days * 86400 + *hour * 3600 + *minute * 60 + *second);
}

// Names are tried first and must match exactly, in lower case; any other word has to be a number
// from 0 to 1000000. The upper bound makes the cast to int lossless.
std::optional<int> ScriptParser::parseKeyCode(const std::string& text) {
    static const std::map<std::string, int> names = {
        {"back", 6}, {"enter", 35}, {"space", 59}, {"menu", 15}, {"p", 139}, {"h", 131},
    };
    if (auto it = names.find(text); it != names.end()) return it->second;
    const auto code = parseInteger(text);
    if (!code || *code < 0 || *code > 1000000) return std::nullopt;
    return static_cast<int>(*code);
}

// Has three outcomes: neither command nor error for a blank line or one starting with '#', an
// error with its reason, or a command. Words are counted against the table first, and only then is
// each one checked for its kind.
ParsedLine ScriptParser::parseLine(const std::string& text, int lineNumber) {
    ParsedLine result;
    const std::vector<std::string> w = words(text);
    // The empty test has to come first, as the second one reads the first word. A '#' later in the
    // line starts no comment; it counts as a word like the others.
    if (w.empty() || w[0][0] == '#') return result;

    const auto& table = commandTable();
    const auto found = table.find(w[0]);
    if (found == table.end()) {
        result.error = "unknown command " + quoted(w[0]);
        return result;
    }
    const Spec& spec = found->second;
    const std::size_t given = w.size() - 1;
    if (given < static_cast<std::size_t>(spec.arguments)) {
        result.error = "missing argument for " + w[0] + " (usage: " + spec.usage + ")";
        return result;
    }
    // A file name may hold blanks: everything after "shot " is the name.
    if (spec.kind != Kind::Shot && given > static_cast<std::size_t>(spec.arguments)) {
        result.error = "too many arguments for " + w[0] + " (usage: " + spec.usage + ")";
        return result;
    }

    ScriptCommand command;
    command.kind = spec.kind;
    command.line = lineNumber;
    // Records the reason and returns a copy of the result, so a case can leave with `return
    // fail(...)`. The command built so far is dropped, as it is stored only at the very end.
    auto fail = [&](const std::string& why) {
        result.error = why;
        return result;
    };

    switch (spec.kind) {
        case Kind::Frame:
        case Kind::Resize: {
            for (std::size_t i = 1; i <= 2; ++i) {
                const auto v = parseNumber(w[i]);
                if (!v) return fail(w[0] + " size " + quoted(w[i]) + " is not a number");
                // Fractions are allowed, so 320.5 passes; 0 and negative sizes don't.
                if (*v < 1 || *v > 16384) return fail(w[0] + " size " + quoted(w[i]) + " must be 1 to 16384");
                command.numbers.push_back(*v);
            }
            break;
        }
        case Kind::Clock: {
            const auto t = parseClock(w[1], w[2]);
            if (!t) return fail("clock " + quoted(w[1] + " " + w[2]) + " is not a moment YYYY-MM-DD HH:MM:SS");
            command.numbers.push_back(*t);
            break;
        }
        case Kind::Seed: {
            const auto n = parseInteger(w[1]);
            if (!n || *n < 0) return fail("seed " + quoted(w[1]) + " is not a non-negative integer");
            command.integer = *n;
            break;
        }
        case Kind::Lang: {
            const auto n = parseInteger(w[1]);
            // The value is kept as a long long but limited to the range of a 32-bit int, so a
            // later narrowing to int can't change it.
            if (!n || *n < -2147483648LL || *n > 2147483647LL)
                return fail("language code " + quoted(w[1]) + " is not an integer");
            command.integer = *n;
            break;
        }
        case Kind::SetInt: {
            command.key = w[1];
            if (w[2] == "int") {
                const auto n = parseInteger(w[3]);
                if (!n || *n < -2147483648LL || *n > 2147483647LL)
                    return fail("value " + quoted(w[3]) + " is not an integer");
                command.integer = *n;
            } else if (w[2] == "bool") {
                if (w[3] != "true" && w[3] != "false") return fail("value " + quoted(w[3]) + " is not true or false");
                // The table gave SetInt; the type word decides here which of the two kinds the
                // command gets, with the value in `integer` or in `flag`.
                command.kind = Kind::SetBool;
                command.flag = w[3] == "true";
            } else {
                return fail("type " + quoted(w[2]) + " is not int or bool");
            }
            break;
        }
        case Kind::Wait: {
            const auto v = parseNumber(w[1]);
            if (!v) return fail("wait " + quoted(w[1]) + " is not a number of seconds");
            // At most one day of simulated time; 0 is a valid wait.
            if (*v < 0 || *v > 86400) return fail("wait " + quoted(w[1]) + " must be 0 to 86400 seconds");
            command.numbers.push_back(*v);
            break;
        }
        case Kind::Down:
        case Kind::Move:
        case Kind::Up:
        case Kind::Cancel:
        case Kind::Tap: {
            // Coordinates have no limits beyond being finite, so a script may touch outside the
            // screen, also at negative positions. They are stored as x, then y.
            for (std::size_t i = 1; i <= 2; ++i) {
                const auto v = parseNumber(w[i]);
                if (!v) return fail("coordinate " + quoted(w[i]) + " is not a number");
                command.numbers.push_back(*v);
            }
            break;
        }
        case Kind::Press: command.key = w[1]; break;
        case Kind::Fault: {
            static const char* kFaults[] = {"throw", "null", "missing", "ok"};
            bool known = false;
            for (const char* f : kFaults) known = known || w[2] == f;
            // Only the kind of fault is checked. The method name in w[1] is taken as written, so a
            // misspelt one gets past the parser.
            if (!known) return fail("fault " + quoted(w[2]) + " is not throw, null, missing or ok");
            command.key = w[1];
            command.text = w[2];
            break;
        }
        case Kind::Key: {
            const auto code = parseKeyCode(w[1]);
            if (!code) return fail("key " + quoted(w[1]) + " is not a key name or code");
            command.integer = *code;
            break;
        }
        case Kind::Aids:
            if (w[1] != "on" && w[1] != "off") return fail("aids " + quoted(w[1]) + " is not on or off");
            command.flag = w[1] == "on";
            break;
        case Kind::Place:
        case Kind::Hold: {
            static const char* what[] = {"slot", "row", "column"};
            // The highest value for each word: slots 0 to 2, rows and columns 0 to 9. The arrays
            // start at 0 and the words at 1, hence the i - 1 below.
            static const int limit[] = {2, 9, 9};
            for (std::size_t i = 1; i <= 3; ++i) {
                const auto n = parseInteger(w[i]);
                if (!n) return fail(std::string(what[i - 1]) + " " + quoted(w[i]) + " is not a whole number");
                if (*n < 0 || *n > limit[i - 1]) {
                    return fail(std::string(what[i - 1]) + " " + quoted(w[i]) + " must be 0 to " +
                                std::to_string(limit[i - 1]));
                }
                // Kept with the other numbers as doubles, in the order slot, row, column; values
                // this small convert exactly.
                command.numbers.push_back(static_cast<double>(*n));
            }
            break;
        }
        case Kind::Shot: {
            // Takes the name from the raw line, because splitting into words would lose the blanks
            // inside it: "shot my  board.png" keeps both. The first "shot" found is the command
            // word, as only blanks can stand before it, and the argument check above has made sure
            // that a name follows.
            const std::size_t at = text.find("shot") + 4;
            std::size_t from = text.find_first_not_of(" \t", at);
            // Blanks at the end and a carriage return are not part of the name.
            std::size_t to = text.find_last_not_of(" \t\r");
            command.key = text.substr(from, to - from + 1);
            break;
        }
        // These need nothing but the kind and the line number. SetBool is listed to complete the
        // switch, though the table doesn't lead to it.
        case Kind::SetBool:
        case Kind::Launch:
        case Kind::Background:
        case Kind::Foreground:
        case Kind::Release:
        case Kind::Hint:
        case Kind::State: break;
    }
    // The one place where a command is stored, reached only after every check has passed, so a
    // result with an error carries no half-filled command.
    result.command = command;
    return result;
}

}  // namespace runner
