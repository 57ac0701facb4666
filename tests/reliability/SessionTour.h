// One session touching every place the game calls its Java side: launch, the settings layer
// and a theme, a game with the pause layer, a trip to the background, the end of the game, a
// share, the back key, a replay and leaving through the confirmation dialog.
#pragma once

#include <string>

#include "tests/reliability/PlayDriver.h"

namespace engine {
class HeadlessHost;
}

namespace bptest {

class SessionTour {
public:
    SessionTour(engine::HeadlessHost& host, PlayDriver& driver) : host_(host), driver_(driver) {}

    // Runs the session from the main menu after launch; false at the first step that did not
    // happen, named in lastError().
    bool run();
    const std::string& lastError() const { return error_; }
    // The game played to its end on the way.
    const PlayDriver::GameResult& result() const { return result_; }
    // The game type the tour plays.
    static constexpr int kGameType = 1;

private:
    bool fail(const std::string& step);

    engine::HeadlessHost& host_;
    PlayDriver& driver_;
    PlayDriver::GameResult result_;
    std::string error_;
};

}  // namespace bptest
