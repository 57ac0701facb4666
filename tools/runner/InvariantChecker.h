// The checks a monkey run makes after every event: the board's line sums match its codes,
// Difficult boards hold exactly three barriers, the shown score never runs ahead of the stored
// one and equals it once the count-up has ended, the tray holds one to three pieces, the store
// file always parses, and no best score ever goes down.
#pragma once

#include <array>
#include <string>

namespace runner {

class GameSession;

class InvariantChecker {
public:
    // The first invariant broken now, described; empty when all hold.
    std::string check(GameSession& session);

private:
    std::string checkStore();
    std::string checkPlayScreen(GameSession& session);

    bool storeFileSeen_ = false;
    std::array<int, 3> bestInMemory_{};
    std::array<int, 3> bestOnDisk_{};
};

}  // namespace runner
