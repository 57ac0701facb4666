// The bot's game loop, its checks that the game follows its touches, and the summary.
#include "tools/runner/BotRunner.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>

#include "common/GameCommon.h"
#include "core/ContentView.h"
#include "core/Square.h"
#include "core/SquareSourceBar.h"
#include "play/GameViewScene.h"
#include "tools/runner/GameSession.h"
#include "tools/runner/SceneInspector.h"

namespace runner {
namespace {

// Frames the bot gives the game before it counts a screen as not coming: a second and a half
// at 40 frames per second, longer than any slide.
constexpr int kScreenFrames = 60;
// A count-up of the largest addition at the slowest interval ends well within this.
constexpr int kCountUpFrames = 2000;
// The game-over layer slides up in 0.2 s; its buttons are pressed once it rests.
constexpr double kGameOverSettle = 0.25;

// The peak covers the whole process since its start, not just the bot's games. A failed call
// leaves the zeroed struct, so the answer is 0.
long peakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // kilobytes on Linux
}

}  // namespace

// One chooser, made from the strategy and the seed, serves every game of the run and is not made
// anew between games.
BotRunner::BotRunner(GameSession& session, Options options, std::ostream& out, std::ostream& err)
    : session_(session), options_(options), chooser_(options.strategy, options.seed), out_(out), err_(err) {}

// Gives the menu button for a game type. The empty string marks a type without one, which
// startFromMenu() reports as a failure.
std::string BotRunner::typeButton(int gameType) {
    switch (gameType) {
        case 0: return "normalBtn";
        case 1: return "difficultBtn";
        case 2: return "funnyBtn";
        default: return "";
    }
}

// Always answers false, so a caller can report and give up in one return statement.
bool BotRunner::fail(const std::string& what) {
    err_ << "bot: " << what << std::endl;
    return false;
}

template <class Done>
bool BotRunner::stepUntil(Done done, int maxFrames) {
    // The condition is tested before each frame, so nothing is stepped if it already holds, and
    // once more at the end to catch a change made by the last frame. It may therefore run twice on
    // success and should have no side effects.
    for (int i = 0; i < maxFrames && !done(); ++i) session_.host().step();
    return done();
}

bool BotRunner::startFromMenu() {
    if (!session_.launched()) session_.launch();
    if (!stepUntil([this] { return session_.menuLayer() != nullptr; }, kScreenFrames)) {
        return fail("the main menu did not show");
    }
    const std::string button = typeButton(options_.gameType);
    if (button.empty()) return fail("game type " + std::to_string(options_.gameType) + " has no button");
    // The type is chosen before playBtn is pressed, since that press leaves the menu.
    if (!session_.press(button)) return fail("the main menu has no visible " + button);
    if (!session_.press("playBtn")) return fail("the main menu has no visible playBtn");
    if (!stepUntil([this] { return session_.playLayer() != nullptr; }, kScreenFrames)) {
        return fail("the play screen did not show after playBtn");
    }
    GameViewScene* play = session_.playLayer();
    // Checks that the press on the type button really took effect; otherwise the scores would be
    // for another game type.
    if (play->currentGameType() != options_.gameType) {
        return fail("the play screen plays type " + std::to_string(play->currentGameType()) + ", not the type chosen");
    }
    return true;
}

bool BotRunner::playGame(GameResult& result) {
    GameCommon* common = GameCommon::getInstance();
    std::vector<int> types;  // the tray's piece types, refilled before each drop
    for (;;) {
        // Fetched anew on each pass and checked, because a frame or a touch may have changed the
        // screen.
        GameViewScene* play = session_.playLayer();
        if (!play || !play->board() || !play->tray()) return fail("the play screen went away mid-game");
        // A player looks at the board while the score counts up; in Difficult the barriers
        // move only once it has caught up.
        stepUntil([play] { return !play->isScheduled(GameViewScene::kRefreshScoreKey); }, kCountUpFrames);
        // Tested after the wait, so a game-over screen that comes up during the count-up ends the
        // loop before another move is chosen.
        if (play->isGameOverShown()) break;

        types.clear();
        // Filled in tray order, so the index of a type is its slot number, which the chooser's
        // move and the failure message below rely on.
        for (const auto& piece : play->tray()->squares) types.push_back(piece->type);
        const auto move = chooser_.choose(play->board()->model(), types);
        // With no game-over screen there should be a legal move, so finding none means that the
        // game and the chooser disagree, and the run fails.
        if (!move) return fail("no legal move while the game goes on (tray of " + std::to_string(types.size()) + ")");

        const int before = common->score(play->currentGameType());
        if (!session_.place(move->slot, move->row, move->col)) return fail("the tray piece to drag is missing");
        const int after = common->score(play->currentGameType());
        // The score is the proof that the piece landed, so a drop has to raise it: 120 before and
        // 120 after counts as a piece that did not land.
        if (after <= before) {
            return fail("piece type " + std::to_string(types[static_cast<std::size_t>(move->slot)]) + " in slot " +
                        std::to_string(move->slot) + " did not land at (" + std::to_string(move->row) + ", " +
                        std::to_string(move->col) + ")");
        }
        ++result.drops;
        // Read straight after the drop, while the board's last clearing still belongs to it.
        result.lines += play->board()->model().lastClearing().lines();
    }
    // The loop is left only after this pass has found a play screen, so it can be used here
    // without another check.
    result.score = common->score(session_.playLayer()->currentGameType());
    return true;
}

bool BotRunner::replay() {
    // Waits 0.25 s of game time, a little over the 0.2 s slide, so the button is pressed at its
    // resting place.
    session_.host().advance(kGameOverSettle);
    if (!session_.press("replayBtn")) return fail("the game-over layer has no visible replayBtn");
    // Fetched after the press, so the check is made on the screen that replay left in place.
    GameViewScene* play = session_.playLayer();
    if (!play || play->isGameOverShown()) return fail("replay did not start a new game");
    // The layer slides away for 0.2 s and swallows every touch until it is gone.
    const bool gone =
        stepUntil([this] { return !SceneInspector::showsGameOver(session_.runningScene()); }, kScreenFrames);
    if (!gone) return fail("the game-over layer stayed after replay");
    return true;
}

void BotRunner::summarise(double wallSeconds) {
    // Built from finished games only. With none, the mean, median and best keep the values that
    // Summary starts with.
    Summary s;
    s.games = static_cast<int>(results_.size());
    std::vector<int> scores;
    for (const GameResult& r : results_) {
        scores.push_back(r.score);
        s.drops += r.drops;
        s.lines += r.lines;
    }
    if (!scores.empty()) {
        // Summed as a double, so many large scores cannot overflow an int.
        double total = 0;
        for (int v : scores) total += v;
        s.meanScore = total / static_cast<double>(scores.size());
        std::sort(scores.begin(), scores.end());
        const std::size_t mid = scores.size() / 2;
        // An odd count takes the middle score, an even one the mean of the middle two. For 10, 20,
        // 30, 40 mid is 2, giving (20 + 30) / 2.0 = 25; for 10, 20, 40 mid is 1, giving 20.
        s.medianScore = scores.size() % 2 ? scores[mid] : (scores[mid - 1] + scores[mid]) / 2.0;
        s.bestScore = scores.back();
    }
    s.wallSeconds = wallSeconds;
    // The guard avoids a division by zero when no time was measured.
    s.dropsPerSecond = wallSeconds > 0 ? static_cast<double>(s.drops) / wallSeconds : 0;
    s.simulatedMinutes = session_.virtualTime() / 60.0;
    s.peakResidentKb = peakResidentKb();
    summary_ = s;
}

int BotRunner::run() {
    const auto start = std::chrono::steady_clock::now();
    // Called before the launch, so it is in force from the first screen on.
    session_.keepNoRecords();
    bool ok = startFromMenu();
    for (int game = 1; ok && game <= options_.games; ++game) {
        // The first game comes from the menu; each later one starts from the game-over layer that
        // the game before it left on show.
        if (game > 1) ok = replay();
        GameResult result;
        ok = ok && playGame(result);
        // A game that breaks off is not added, so its drops and lines are missing from the summary
        // too.
        if (!ok) break;
        results_.push_back(result);
        if (!options_.quiet) {
            out_ << "game " << game << ": score " << result.score << ", drops " << result.drops << ", lines "
                 << result.lines << std::endl;
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Also reached after a failure, so the finished games are still summed up; the exit code of 1
    // is what tells the failure. The wall time includes the launch and the menu.
    summarise(wall);
    char text[512];
    // snprintf cuts the text at the buffer's size instead of writing past it. The memory goes from
    // kilobytes to megabytes: 51200 prints as 50.0 MB.
    std::snprintf(text, sizeof text,
                  "games %d, mean score %.1f, median score %.1f, best score %d\n"
                  "drops %ld, lines %ld, %.0f drops per second of wall time (%.2f s), %.1f simulated minutes\n"
                  "peak resident memory %.1f MB\n",
                  summary_.games, summary_.meanScore, summary_.medianScore, summary_.bestScore, summary_.drops,
                  summary_.lines, summary_.dropsPerSecond, summary_.wallSeconds, summary_.simulatedMinutes,
                  static_cast<double>(summary_.peakResidentKb) / 1024.0);
    out_ << text << std::flush;
    return ok ? 0 : 1;
}

}  // namespace runner
