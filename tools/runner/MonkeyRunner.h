// Monkey runs: a stream of random events a careless player and a busy phone produce (taps
// anywhere and on every button, drags from the tray to anywhere, key releases, trips to the
// background, language changes, waits), with the invariants checked after every event. An
// application that ends (the back key twice) is launched again on the same store.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <random>
#include <string>

#include "core/MoveChooser.h"
#include "tools/runner/InvariantChecker.h"

namespace runner {

class GameSession;

class MonkeyRunner {
public:
    struct Options {
        long events = 1000;
        std::uint64_t seed = 1;
        bool trace = false;  // print every event before it runs
    };
    struct Counts {
        long events = 0;
        long relaunches = 0;
        long games = 0;  // play screens entered, new games on them included
        long drops = 0;  // drops that landed
    };

    MonkeyRunner(GameSession& session, Options options, std::ostream& out, std::ostream& err);

    // Answers 0 when every invariant held after every event, 1 at the first that broke (the
    // event and the invariant are reported).
    int run();
    const Counts& counts() const { return counts_; }
    // The first broken invariant, empty when none broke.
    const std::string& failure() const { return failure_; }

private:
    // Runs one random event and answers what it was.
    std::string event();
    std::string pressWidget();
    std::string tapAnywhere();
    std::string drag();
    std::string keyRelease();
    std::string tripToBackground(bool changeLanguage);
    std::string waitAWhile();

    int pick(int from, int to);  // uniform, both ends included
    double uniform(double from, double to);

    GameSession& session_;
    Options options_;
    std::ostream& out_;
    std::ostream& err_;
    std::mt19937_64 random_;
    MoveChooser chooser_;
    InvariantChecker checker_;
    Counts counts_;
    std::string failure_;
};

}  // namespace runner
