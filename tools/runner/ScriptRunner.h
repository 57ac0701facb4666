// Runs a runner script against a session: one command per line, in order, stopping at the first
// malformed line (status 2) or at a command the game could not carry out (status 1).
#pragma once

#include <iosfwd>
#include <string>

#include "tools/runner/ScriptParser.h"

namespace runner {

class GameSession;

class ScriptRunner {
public:
    // Exit statuses of a run.
    static constexpr int kOk = 0;
    static constexpr int kFailed = 1;     // the game did not offer what a command needed
    static constexpr int kMalformed = 2;  // a line that is not a command, or one out of place

    // `out` receives the `state` lines, `err` the "line N: ..." reports.
    ScriptRunner(GameSession& session, std::ostream& out, std::ostream& err);

    // Reads and runs lines until the end of `in`; nothing after a stopping line runs.
    int run(std::istream& in);
    // Runs one parsed command; answers a status as above, the report already written.
    int execute(const ScriptCommand& command);

private:
    int report(int status, int line, const std::string& what);

    GameSession& session_;
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace runner
