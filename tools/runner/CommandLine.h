// The command line of blockpuzzle-run: a script run, a bot run or a monkey run, and the options
// they share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/MoveChooser.h"

namespace runner {

struct CommandLine {
    enum class Mode { Script, Bot, Monkey, Help };
    Mode mode = Mode::Help;
    bool java = true;
    std::string dataFolder;
    std::string resources;  // the resource tree to run on; empty: the build's
    std::string script;     // "-" for standard input
    std::string timeline;   // a file for every timeline entry as it happens; empty: none
    // Bot
    MoveChooser::Strategy strategy = MoveChooser::Strategy::Greedy;
    int games = 1;
    int gameType = 0;
    bool quiet = false;
    bool drawing = false;
    // Bot and monkey
    std::uint64_t seed = 1;
    std::optional<double> clock;  // seconds since the epoch, UTC
    // Monkey
    long events = 0;
    bool trace = false;

    // Parses the arguments after the program name; on error answers nullopt with the reason.
    static std::optional<CommandLine> parse(const std::vector<std::string>& args, std::string& error);
    static const char* usage();
};

}  // namespace runner
