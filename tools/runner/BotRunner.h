// The bot: plays whole games through the same touches as a player, from the main menu (the
// game type chosen with its button) to the game-over layer and its replay button, and reports
// a line per game and a summary.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/MoveChooser.h"

namespace runner {

class GameSession;

class BotRunner {
public:
    struct Options {
        MoveChooser::Strategy strategy = MoveChooser::Strategy::Greedy;
        int games = 1;
        int gameType = 0;
        std::uint64_t seed = 1;
        bool quiet = false;  // no line per game, only the summary
    };
    struct GameResult {
        int score = 0;
        int drops = 0;
        int lines = 0;
    };
    struct Summary {
        int games = 0;
        double meanScore = 0;
        double medianScore = 0;
        int bestScore = 0;
        long drops = 0;
        long lines = 0;
        double wallSeconds = 0;
        double dropsPerSecond = 0;
        double simulatedMinutes = 0;
        long peakResidentKb = 0;
    };

    BotRunner(GameSession& session, Options options, std::ostream& out, std::ostream& err);

    // Launches (when not yet launched), plays the games and prints the summary. Answers 0, or 1
    // when the game stopped following the bot (a button missing, a legal drop that did not land,
    // no legal move while the game goes on).
    int run();

    const std::vector<GameResult>& results() const { return results_; }
    const Summary& summary() const { return summary_; }

    // The menu button of a game type ("normalBtn", "difficultBtn", "funnyBtn"); empty otherwise.
    static std::string typeButton(int gameType);

private:
    bool fail(const std::string& what);
    bool startFromMenu();
    bool playGame(GameResult& result);
    bool replay();
    // Steps frames until `done` answers true or `maxFrames` have run; answers `done()`.
    template <class Done>
    bool stepUntil(Done done, int maxFrames);
    void summarise(double wallSeconds);

    GameSession& session_;
    Options options_;
    MoveChooser chooser_;
    std::ostream& out_;
    std::ostream& err_;
    std::vector<GameResult> results_;
    Summary summary_;
};

}  // namespace runner
