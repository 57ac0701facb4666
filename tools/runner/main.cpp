// blockpuzzle-run: drives the real game headless from a script, as a bot, or as a monkey.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "tools/runner/BotRunner.h"
#include "tools/runner/CommandLine.h"
#include "tools/runner/GameSession.h"
#include "tools/runner/MonkeyRunner.h"
#include "tools/runner/ScriptRunner.h"

int main(int argc, char** argv) {
    // Skips argv[0], the program's name, so parse sees just the arguments typed after it.
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto command = runner::CommandLine::parse(args, error);
    if (!command) {
        std::cerr << "blockpuzzle-run: " << engine::clipForLog(error) << "\n" << runner::CommandLine::usage();
        // A bad command line and an unreadable script file both end with the script runner's own
        // kMalformed exit code.
        return runner::ScriptRunner::kMalformed;
    }
    if (command->mode == runner::CommandLine::Mode::Help) {
        std::cout << runner::CommandLine::usage();
        return 0;
    }

    // Declared out here because script.run reads from it inside the switch below. It stays
    // unopened in the other modes and when the script is "-", which means standard input.
    std::ifstream file;
    if (command->mode == runner::CommandLine::Mode::Script && command->script != "-") {
        file.open(command->script);
        if (!file) {
            std::cerr << "blockpuzzle-run: cannot read " << engine::quoteForLog(command->script) << "\n";
            return runner::ScriptRunner::kMalformed;
        }
    }

    runner::GameSession::Options options;
    options.java = command->java;
    options.dataFolder = command->dataFolder;
    options.resources = command->resources;
    options.timelineFile = command->timeline;
    options.seed = command->seed;
    options.drawing = command->drawing;
    // Assigned only when a clock was given; otherwise the default that Options sets for clockStart
    // stands.
    if (command->clock) options.clockStart = *command->clock;
    runner::GameSession session(options);

    switch (command->mode) {
        case runner::CommandLine::Mode::Script: {
            runner::ScriptRunner script(session, std::cout, std::cerr);
            // Both arms are taken as a std::istream reference, so run reads standard input or the
            // opened file through the same interface.
            return script.run(command->script == "-" ? std::cin : file);
        }
        case runner::CommandLine::Mode::Bot: {
            runner::BotRunner::Options bot;
            bot.strategy = command->strategy;
            bot.games = command->games;
            bot.gameType = command->gameType;
            bot.seed = command->seed;
            bot.quiet = command->quiet;
            return runner::BotRunner(session, bot, std::cout, std::cerr).run();
        }
        case runner::CommandLine::Mode::Monkey: {
            runner::MonkeyRunner::Options monkey;
            monkey.events = command->events;
            monkey.seed = command->seed;
            monkey.trace = command->trace;
            return runner::MonkeyRunner(session, monkey, std::cout, std::cerr).run();
        }
        // Help returned above before a session was built, so this case just completes the switch
        // over the modes.
        case runner::CommandLine::Mode::Help: break;
    }
    return 0;
}
