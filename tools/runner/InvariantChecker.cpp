// The invariants, read from the store, its file and the play screen's model and texts.
#include "tools/runner/InvariantChecker.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "common/GameCommon.h"
#include "common/GameTypes.h"
#include "core/ContentView.h"
#include "core/Square.h"
#include "core/SquareSourceBar.h"
#include "engine/io/UserDefault.h"
#include "engine/ui/Text.h"
#include "play/GameViewScene.h"
#include "tools/runner/GameSession.h"

namespace runner {
namespace {

// Looks for broken rules in a running game and answers the first one found as a sentence, or an
// empty string when all hold. The store is checked first, and the play screen only if the store is
// in order. The store half compares best scores with those of earlier calls, so the same checker
// has to be kept through a run to notice a fall; the play screen half remembers nothing between
// calls. The keys here are indexed by game type, so their order must follow GameTypes.
const char* const kBestKeys[3] = {"BestScore", "BestScoreDifficult", "BestScoreFunny"};

// The whole text as a decimal number; false for anything else.
bool parseShown(const std::string& text, int& out) {
    // With empty text strtol reads nothing and its end pointer equals the end of the text, so
    // without this line "" would pass as 0.
    if (text.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // Anything left after the digits fails: "12a" stops at the a, short of the end.
    if (end != text.c_str() + text.size()) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

std::string InvariantChecker::check(GameSession& session) {
    std::string broken = checkStore();
    if (broken.empty()) broken = checkPlayScreen(session);
    return broken;
}

std::string InvariantChecker::checkStore() {
    engine::UserDefault& store = engine::UserDefault::getInstance();
    for (int type = GameTypes::kNormal; type < GameTypes::kCount; ++type) {
        const int best = store.getIntegerForKey(kBestKeys[type], 0);
        // A fall returns before the remembered value is updated, so the old high mark stays and
        // the next call reports the same fall again.
        if (best < bestInMemory_[static_cast<std::size_t>(type)]) {
            return std::string(kBestKeys[type]) + " went down from " +
                   std::to_string(bestInMemory_[static_cast<std::size_t>(type)]) + " to " + std::to_string(best);
        }
        bestInMemory_[static_cast<std::size_t>(type)] = best;
    }

    const std::string& path = store.getFilePath();
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        // Before the first flush there is no file; once written it must stay.
        return storeFileSeen_ ? "the store file " + path + " has gone" : "";
    }
    // Set once the file has been found and not cleared here, which is what makes a later absence a
    // fault.
    storeFileSeen_ = true;
    std::ifstream in(path, std::ios::binary);
    if (!in) return "the store file " + path + " cannot be opened";
    std::ostringstream text;
    text << in.rdbuf();
    std::map<std::string, engine::UserDefault::Value> values;
    std::string reason;
    if (!engine::UserDefault::decode(text.str(), values, &reason)) return "the store file does not parse: " + reason;
    for (int type = GameTypes::kNormal; type < GameTypes::kCount; ++type) {
        const auto it = values.find(kBestKeys[type]);
        // A best score that the file does not hold is passed over, and its remembered value stays
        // as it was.
        if (it == values.end()) continue;
        const int* best = std::get_if<int>(&it->second);
        if (!best) return std::string("the store file holds ") + kBestKeys[type] + " as a boolean";
        // Memory and file are each compared with their own past and not with each other, since the
        // file may lag behind until the next flush.
        if (*best < bestOnDisk_[static_cast<std::size_t>(type)]) {
            return std::string("the store file's ") + kBestKeys[type] + " went down from " +
                   std::to_string(bestOnDisk_[static_cast<std::size_t>(type)]) + " to " + std::to_string(*best);
        }
        bestOnDisk_[static_cast<std::size_t>(type)] = *best;
    }
    return "";
}

std::string InvariantChecker::checkPlayScreen(GameSession& session) {
    GameViewScene* play = session.playLayer();
    // With no game on the running scene, such as on the main menu, there is nothing to check.
    if (!play) return "";
    if (!play->board()) return "the play screen has no board";
    const BoardModel& board = play->board()->model();

    int barriers = 0;
    // One pass covers both directions: i is the row for code(i, j) and the column for code(j, i).
    // Barriers are counted on the row reading only, so each cell counts once.
    for (int i = 0; i < 10; ++i) {
        int row = 0, col = 0;
        for (int j = 0; j < 10; ++j) {
            const int rc = board.code(i, j);
            // The cell is named by its position, row times ten plus column, so row 3, column 7 is
            // cell 37.
            if (rc < -1 || rc > 1) return "cell " + std::to_string(i * 10 + j) + " holds code " + std::to_string(rc);
            if (rc == -1) ++barriers;
            // A barrier counts as -1 in the sums too: a row with four filled cells and one barrier
            // sums to 3.
            row += rc;
            col += board.code(j, i);
        }
        const BoardModel::Sums& sums = board.sumArray();
        if (sums[static_cast<std::size_t>(i)] != row) {
            return "row " + std::to_string(i) + " sums to " + std::to_string(row) + " but sumArray holds " +
                   std::to_string(sums[static_cast<std::size_t>(i)]);
        }
        // Entries 0 to 9 of sumArray are the rows and 10 to 19 the columns, so column 4 is at
        // index 14.
        if (sums[static_cast<std::size_t>(10 + i)] != col) {
            return "column " + std::to_string(i) + " sums to " + std::to_string(col) + " but sumArray holds " +
                   std::to_string(sums[static_cast<std::size_t>(10 + i)]);
        }
    }
    if (board.gameType() == BoardModel::kDifficult) {
        if (barriers != 3) return "a Difficult board holds " + std::to_string(barriers) + " barriers";
        std::set<int> distinct;
        for (int p : board.badCells()) {
            // The range tests come first so that a bad position is never used as an index.
            if (p < 0 || p > 99 || board.contentArray()[static_cast<std::size_t>(p)] != -1) {
                return "badCells names position " + std::to_string(p) + ", which is no barrier";
            }
            distinct.insert(p);
        }
        // Each name was just found to be a barrier and the board has exactly three, so three
        // distinct names cover them all.
        if (distinct.size() != 3) return "badCells names a barrier twice";
    } else if (barriers != 0) {
        return "a board of game type " + std::to_string(board.gameType()) + " holds " + std::to_string(barriers) +
               " barriers";
    }

    const SquareSourceBar* tray = play->tray();
    if (!tray) return "the play screen has no tray";
    const std::size_t pieces = tray->squares.size();
    if (pieces < 1 || pieces > 3) return "the tray holds " + std::to_string(pieces) + " pieces";
    for (std::size_t i = 0; i < pieces; ++i) {
        // Tags must match the current order. Pieces tagged 0 and 2 in a tray of two are reported
        // at index 1, so removing a piece means retagging those behind it.
        if (tray->squares[i]->getTag() != static_cast<int>(i)) {
            return "the tray piece at index " + std::to_string(i) + " carries tag " +
                   std::to_string(tray->squares[i]->getTag());
        }
    }
    // -1 means that no piece is held; with two pieces, -1, 0 and 1 pass. The cast keeps the
    // comparison signed, as -1 against an unsigned size would count as too large.
    if (play->heldSlot() < -1 || play->heldSlot() >= static_cast<int>(pieces)) {
        return "the held slot " + std::to_string(play->heldSlot()) + " is not in a tray of " + std::to_string(pieces);
    }

    if (!play->scoreLabel()) return "the play screen has no score text";
    int shown = 0;
    if (!parseShown(play->scoreLabel()->getString(), shown)) {
        return "the score text \"" + play->scoreLabel()->getString() + "\" is not a number";
    }
    const int stored = GameCommon::getInstance()->score(play->currentGameType());
    // The shown score may trail the stored one while it counts up, but may not pass it. With 120
    // stored, showing 95 is fine while the refresh is scheduled and a fault once it has stopped;
    // showing 130 is a fault at any time.
    if (shown > stored)
        return "the score shows " + std::to_string(shown) + " above the stored " + std::to_string(stored);
    if (!play->isScheduled(GameViewScene::kRefreshScoreKey) && shown != stored) {
        return "the count-up has ended on " + std::to_string(shown) + " but the stored score is " +
               std::to_string(stored);
    }
    return "";
}

}  // namespace runner
