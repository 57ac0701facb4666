// The file of the games in progress, and the play screen's game as a saved game.
#include "play/GameInProgress.h"

#include <memory>
#include <string>

#include "common/GameCommon.h"
#include "core/Cell.h"
#include "core/ContentView.h"
#include "core/SquareCatalogue.h"
#include "core/SquareSourceBar.h"
#include "engine/io/DurableFile.h"
#include "play/GameViewScene.h"

namespace {

engine::DurableFile& file() { return engine::DurableFile::inWritableFolder(GameInProgress::kFileName); }

SavedGame::ByType loadAll() {
    SavedGame::ByType games;
    engine::DurableFile& kept = file();
    std::string payload;
    // Any outcome but a payload counts as no games, so the callers need no error path of their
    // own.
    if (kept.read(payload) != engine::DurableFile::Read::Payload) return games;
    std::string reason;
    if (!SavedGame::decode(payload, games, reason)) kept.setAside(reason);
    return games;
}

// Writes the whole map, since all types share one file; with no game left the file is removed
// instead, and the result is that of the removal.
bool storeAll(const SavedGame::ByType& games) {
    engine::DurableFile& kept = file();
    if (games.empty()) return kept.remove();
    return kept.write(SavedGame::encode(games));
}

// The piece type whose colour a board cell shows; -1 for a picture no piece has.
int colourOf(const Cell* cell) {
    if (!cell || !cell->clipImage) return -1;
    const std::string& picture = cell->clipImage->getFileName();
    // Compares picture names and returns the first type that matches; types sharing a picture
    // would all answer with the lowest, which shows the same colour.
    for (int type = 0; type < SquareCatalogue::kTypeCount; ++type) {
        if (picture == SquareCatalogue::shape(type).colorImage) return type;
    }
    return -1;
}

}  // namespace

std::optional<SavedGame> GameInProgress::load(int type) {
    SavedGame::ByType games = loadAll();
    const auto found = games.find(type);
    if (found == games.end()) return std::nullopt;
    return found->second;
}

bool GameInProgress::save(const SavedGame& game) {
    // Reads the file again first, so that the games of the other types are written back with this
    // one.
    SavedGame::ByType games = loadAll();
    games[game.type] = game;
    return storeAll(games);
}

void GameInProgress::forget(int type) {
    SavedGame::ByType games = loadAll();
    // Without a game of that type the file is left untouched.
    if (games.erase(type) == 0) return;
    storeAll(games);
}

// Builds the game in a local copy and assigns out only at the end, so a false answer leaves the
// caller's game as it was. An unknown type or an empty tray also answers false.
bool GameInProgress::capture(const GameViewScene& play, SavedGame& out) {
    if (!play.board() || !play.tray() || play.isGameOverShown()) return false;
    if (play.currentGameType() < BoardModel::kNormal || play.currentGameType() > BoardModel::kFunny ||
        play.tray()->squares.empty())
        return false;
    const BoardModel& model = play.board()->model();
    SavedGame game;
    game.type = play.currentGameType();
    game.score = GameCommon::getInstance()->score(play.currentGameType());
    // The barriers move once the count-up that passed a hundred has ended; a game kept before
    // that keeps the move due.
    const bool countingUp = play.shownScore() < game.score;
    // With 95 shown and a score of 112, 1 > 0 makes the move due; with 120 shown and 150 scored, 1
    // > 1 does not, unless the screen already has one due.
    game.barriersDue = game.type == BoardModel::kDifficult &&
                       (play.barriersDue() || (countingUp && game.score / 100 > play.shownScore() / 100));
    for (int p = 0; p < BoardModel::kCellCount; ++p) {
        const auto at = static_cast<std::size_t>(p);
        game.codes[at] = static_cast<std::int8_t>(model.contentArray()[at]);
        // Only a code of 1 has a piece's colour to keep. Position 47 is row 4, column 7.
        if (game.codes[at] == 1)
            game.colours[at] = static_cast<std::int8_t>(colourOf(play.board()->getCellAtRowAndCol(p / 10, p % 10)));
        // A negative value means no eraser there; boardOf() puts back only those from 0 up.
        game.erasers[at] = static_cast<std::int8_t>(model.eraserAt(p));
    }
    if (game.type == BoardModel::kDifficult) {
        for (std::size_t k = 0; k < 3; ++k) game.barriers[k] = model.badCells()[k];
    }
    for (const auto& piece : play.tray()->squares) {
        // The slot is kept with the type because the list's order alone would not show which slots
        // are empty.
        game.tray.emplace_back(play.tray()->slotOf(*piece), piece->type);
    }
    out = game;
    return true;
}

// Sets only the cells with code 1 directly; erasers and barriers go in through their own calls,
// and resetSumArray() runs once all are in place. Score, colours and tray are not part of the
// board, so the caller takes them from the saved game.
BoardModel GameInProgress::boardOf(const SavedGame& game) {
    BoardModel board(game.type);
    for (int p = 0; p < BoardModel::kCellCount; ++p) {
        if (game.codes[static_cast<std::size_t>(p)] == 1) board.setCode(p, 1);
        if (game.erasers[static_cast<std::size_t>(p)] >= 0)
            board.putEraser(p, game.erasers[static_cast<std::size_t>(p)]);
    }
    if (game.type == BoardModel::kDifficult) board.setBadCells(game.barriers);
    board.resetSumArray();
    return board;
}
