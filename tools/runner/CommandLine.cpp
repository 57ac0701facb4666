// Parsing blockpuzzle-run's arguments.
#include "tools/runner/CommandLine.h"

#include "tools/runner/ScriptParser.h"

namespace runner {

// Reads the argument list in one pass from left to right, filling a CommandLine as it goes, and
// settles the mode only after the loop, so options may come in any order. Parsing stops at the
// first fault: the reason goes into the caller's error string and the answer is nullopt. Number,
// clock and strategy texts are handed to ScriptParser and MoveChooser, while range checks and
// rules between options are kept here. The usage text is a fixed string that parsing never prints
// itself.
const char* CommandLine::usage() {
    return "usage:\n"
           "  blockpuzzle-run [--java on|off] [--data DIR] [--resources DIR] SCRIPT   (SCRIPT may be - for standard "
           "input)\n"
           "  blockpuzzle-run --bot random|greedy --games N --type 0|1|2 [--seed S] [--clock YYYY-MM-DD HH:MM:SS]\n"
           "                  [--java on|off] [--data DIR] [--draw] [--quiet]\n"
           "  blockpuzzle-run --monkey N [--seed S] [--clock YYYY-MM-DD HH:MM:SS] [--java on|off] [--data DIR]\n"
           "                  [--draw] [--trace]\n"
           "  --resources DIR runs on that resource tree (a copy of the built one) in any mode\n"
           "  --timeline FILE writes every log line, audio call and Java call to FILE as it happens, in any mode\n";
}

// A repeated option simply overwrites the earlier value, so the last one wins; a second script is
// the exception and is refused. The error string is left untouched on success.
std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine c;
    bool bot = false, monkey = false, gamesGiven = false, typeGiven = false;
    // Takes the index by reference and moves it onto the value, so the loop's own increment then
    // steps past both. With "--java on" at 0 and 1, it returns args[1], leaves i at 1, and the
    // loop goes on at 2. The value's look is not judged here, so "--seed -5" reaches the seed's
    // own range check.
    auto value = [&](std::size_t& i, const std::string& option) -> std::optional<std::string> {
        if (i + 1 >= args.size()) {
            error = option + " needs a value";
            return std::nullopt;
        }
        return args[++i];
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Answers at once: later arguments are not read and the checks after the loop do not run,
        // but a fault earlier in the list has already won.
        if (a == "--help" || a == "-h") {
            c.mode = Mode::Help;
            return c;
        } else if (a == "--java") {
            const auto v = value(i, a);
            if (!v) return std::nullopt;
            if (*v != "on" && *v != "off") {
                error = "--java takes on or off, not " + *v;
                return std::nullopt;
            }
            c.java = *v == "on";
        } else if (a == "--data") {
            const auto v = value(i, a);
            if (!v) return std::nullopt;
            c.dataFolder = *v;
        } else if (a == "--resources") {
            const auto v = value(i, a);
            if (!v) return std::nullopt;
            c.resources = *v;
        } else if (a == "--timeline") {
            const auto v = value(i, a);
            if (!v) return std::nullopt;
            c.timeline = *v;
        } else if (a == "--bot") {
            const auto v = value(i, a);
            if (!v) return std::nullopt;
            const auto strategy = MoveChooser::strategyNamed(*v);
            if (!strategy) {
                error = "--bot takes random or greedy, not " + *v;
                return std::nullopt;
            }
            c.strategy = *strategy;
            bot = true;
        } else if (a == "--games") {
            const auto v = value(i, a);
            if (!v) return std::nullopt;
            const auto n = ScriptParser::parseInteger(*v);
            // The upper bound also keeps the narrowing cast to int below from losing anything.
            if (!n || *n < 1 || *n > 100000000) {
                error = "--games takes a count of at least 1, not " + *v;
                return std::nullopt;
            }
            c.games = static_cast<int>(*n);
            gamesGiven = true;
        } else if (a == "--type") {
            const auto v = value(i, a);
            if (!v) return std::nullopt;
            if (*v != "0" && *v != "1" && *v != "2") {
                error = "--type takes 0 (Normal), 1 (Difficult) or 2 (Funny), not " + *v;
                return std::nullopt;
            }
            // The check above leaves just one digit character, so subtracting '0' gives its
            // number: "2" becomes 2.
            c.gameType = (*v)[0] - '0';
            typeGiven = true;
        } else if (a == "--seed") {
            const auto v = value(i, a);
            if (!v) return std::nullopt;
            const auto n = ScriptParser::parseInteger(*v);
            // Negative numbers must be refused before the cast to unsigned, which would turn -1
            // into the largest 64-bit value.
            if (!n || *n < 0) {
                error = "--seed takes a non-negative integer, not " + *v;
                return std::nullopt;
            }
            c.seed = static_cast<std::uint64_t>(*n);
        } else if (a == "--clock") {
            // One argument "YYYY-MM-DD HH:MM:SS" or two.
            const auto v = value(i, a);
            if (!v) return std::nullopt;
            std::vector<std::string> parts = ScriptParser::words(*v);
            // A date alone takes the next argument as its time. If there is none, parts stays at
            // one entry and the clock message below is given.
            if (parts.size() == 1 && i + 1 < args.size()) parts.push_back(args[++i]);
            const auto t = parts.size() == 2 ? ScriptParser::parseClock(parts[0], parts[1]) : std::nullopt;
            if (!t) {
                error = "--clock takes YYYY-MM-DD HH:MM:SS";
                return std::nullopt;
            }
            c.clock = *t;
        } else if (a == "--monkey") {
            const auto v = value(i, a);
            if (!v) return std::nullopt;
            const auto n = ScriptParser::parseInteger(*v);
            if (!n || *n < 1) {
                error = "--monkey takes a count of events of at least 1, not " + *v;
                return std::nullopt;
            }
            c.events = static_cast<long>(*n);
            monkey = true;
        } else if (a == "--quiet") {
            c.quiet = true;
        } else if (a == "--draw") {
            c.drawing = true;
        } else if (a == "--trace") {
            c.trace = true;
        } else if (a != "-" && a.rfind("--", 0) == 0) {
            error = "unknown option " + a;
            return std::nullopt;
        } else {
            // A lone "-" lands here as the script name for standard input, and so does any other
            // word that does not start with two dashes.
            if (!c.script.empty()) {
                error = "more than one script given (" + c.script + ", " + a + ")";
                return std::nullopt;
            }
            c.script = a;
        }
    }
    if (bot && monkey) {
        error = "--bot and --monkey do not go together";
        return std::nullopt;
    }
    if ((bot || monkey) && !c.script.empty()) {
        error = "a script does not go with --bot or --monkey";
        return std::nullopt;
    }
    if (bot) {
        // The defaults, 1 game of type 0, look the same as given values, so separate flags record
        // whether the options were really there.
        if (!gamesGiven || !typeGiven) {
            error = "--bot needs --games N and --type 0|1|2";
            return std::nullopt;
        }
        c.mode = Mode::Bot;
    } else if (monkey) {
        c.mode = Mode::Monkey;
    } else {
        // Neither bot nor monkey was asked for, so a script is the only thing left to run.
        if (c.script.empty()) {
            error = "no script given";
            return std::nullopt;
        }
        c.mode = Mode::Script;
    }
    return c;
}

}  // namespace runner
