// The board: model, cells, placing, line clearing with its sweep, the fit and game-over tests,
// barrier cells and eraser cells.
#include "core/ContentView.h"

#include <algorithm>
#include <cstdlib>

#include "app/GameCommon.h"
#include "app/PlatformUtils.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/ParticleSystem.h"

namespace {

constexpr int kDifficult = 1;
constexpr int kFunny = 2;
constexpr int kRowEraser = 0;
constexpr int kColEraser = 1;
constexpr int kCrossEraser = 2;
constexpr float kHalfCell = 46;

bool onBoard(int row, int col) {
    return row >= 0 && row < ContentView::kSize && col >= 0 && col < ContentView::kSize;
}

void reseedFromClock() {
    // Whole seconds, so every batch drawn within one second repeats the same draws.
    srand48(static_cast<long>(engine::WallClock::time()));
}

int drawPosition() {
    return static_cast<int>(lrand48() % 100);
}

}  // namespace

ContentView* ContentView::create() {
    auto* board = new ContentView();
    if (board->init()) {
        board->autorelease();
        return board;
    }
    delete board;
    return nullptr;
}

bool ContentView::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0), kBoardSize, kBoardSize)) return false;
    for (int row = 0; row < kSize; ++row) {
        for (int col = 0; col < kSize; ++col) {
            Cell* cell = Cell::create();
            if (cell == nullptr) {
                engine::log("cannot make the board cell %d,%d", row, col);
                return false;
            }
            cell->setPosition(col * kCellPitch, row * kCellPitch);
            cell->setTag(row * kSize + col);
            cell->addClipImageWithSize(kEmptyImage, 1.0f);
            addChild(cell);
            contentArray[row * kSize + col] = 0;
        }
    }
    sumArray.fill(0);
    gameType = GameCommon::getInstance()->gameType();
    if (gameType == kDifficult) {
        addBadCell();
    } else if (gameType == kFunny) {
        addEffect();
    }
    return true;
}

// The node's own destructor drops any sweep step still keyed to the board.
ContentView::~ContentView() = default;

const char* ContentView::effectImageForKind(int kind) {
    switch (kind) {
        case kRowEraser: return "img_effect_trans.png";
        case kColEraser: return "img_effect_vert.png";
        case kCrossEraser: return "img_effect_cross.png";
        default: return "";
    }
}

// ---- cells and model ----------------------------------------------------------------------

Cell* ContentView::getCellAtRowAndCol(int row, int col) const {
    if (!onBoard(row, col)) {
        engine::log("no board cell at %d,%d", row, col);
        return nullptr;
    }
    return dynamic_cast<Cell*>(getChildByTag(row * kSize + col));
}

void ContentView::resetContentArray(int row, int col) {
    if (row >= 0) {
        if (row >= kSize) return;
        for (int j = 0; j < kSize; ++j) contentArray[row * kSize + j] = 0;
    } else if (col >= 0) {
        if (col >= kSize) return;
        for (int i = 0; i < kSize; ++i) contentArray[i * kSize + col] = 0;
    }
}

void ContentView::resetSumArray() {
    for (int i = 0; i < kSize; ++i) {
        int rowSum = 0;
        int colSum = 0;
        for (int j = 0; j < kSize; ++j) {
            rowSum += contentArray[i * kSize + j];
            colSum += contentArray[j * kSize + i];
        }
        sumArray[i] = rowSum;
        sumArray[kSize + i] = colSum;
    }
}

// ---- placing and clearing -----------------------------------------------------------------

void ContentView::setContentArray(int type, int row, int col) {
    // A sweep still greying the last clearing would grey this piece's cells too.
    finishRunningSweeps();
    if (!SquareCatalogue::isValidType(type)) {
        engine::log("cannot place unknown piece type %d", type);
        return;
    }
    lastRow = row;
    lastCol = col;
    const SquareShape& shape = SquareCatalogue::shape(type);
    for (int k = 0; k < shape.cellCount; ++k) {
        const int r = row + shape.cells[k].row;
        const int c = col + shape.cells[k].col;
        if (!onBoard(r, c)) {
            engine::log("piece cell off the board at %d,%d", r, c);
            continue;
        }
        contentArray[r * kSize + c] = 1;
        if (Cell* cell = getCellAtRowAndCol(r, c)) cell->setClipImage(shape.colorImage);
    }
    resetSumArray();
}

int ContentView::checkToRemoveFullRowOrCol(int type, int row, int col) {
    finishRunningSweeps();
    removeRows.clear();
    removeCols.clear();
    const SquareShape& shape = SquareCatalogue::shape(type);
    // The sums stay those of the placement while lines are emptied, so a row and a column that
    // cross are both found although their common cell is already empty.
    for (int r = row; r < row + shape.boxRows; ++r) {
        if (r < 0 || r >= kSize) continue;
        if (sumArray[r] == kSize) {
            removeRows.push_back(r);
            resetContentArray(r, -1);
        }
    }
    for (int c = col; c < col + shape.boxCols; ++c) {
        if (c < 0 || c >= kSize) continue;
        if (sumArray[kSize + c] == kSize) {
            removeCols.push_back(c);
            resetContentArray(-1, c);
        }
    }
    if (removeRows.empty() && removeCols.empty()) return 0;

    crossRewardScore = 0;
    checkEffectCell();
    // Again, for the lines the erasers added.
    for (int r : removeRows) resetContentArray(r, -1);
    for (int c : removeCols) resetContentArray(-1, c);
    resetSumArray();
    removeFullRowOrCol();
    return static_cast<int>(removeRows.size() + removeCols.size());
}

void ContentView::removeFullRowOrCol() {
    const std::size_t lines = removeRows.size() + removeCols.size();
    if (lines == 0) return;
    if (!removeRows.empty()) {
        rowSweepLeft = lastCol;
        rowSweepRight = lastCol;
        // Steps to reach the farther edge: max(lastCol + 1, 9 - lastCol); the first is not a
        // repeat.
        const unsigned repeat = static_cast<unsigned>(std::max(lastCol, kSize - 2 - lastCol));
        schedule([this](float dt) { removeSquareWithRows(dt); }, kRowSweepKey, kSweepInterval, repeat, 0);
        for (int r : removeRows) addParticleEffect(engine::Vec2(getContentSize().width / 2, r * kCellPitch + kHalfCell), false, false);
    }
    if (!removeCols.empty()) {
        colSweepDown = lastRow;
        colSweepUp = lastRow;
        const unsigned repeat = static_cast<unsigned>(std::max(lastRow, kSize - 2 - lastRow));
        schedule([this](float dt) { removeSquareWithCols(dt); }, kColSweepKey, kSweepInterval, repeat, 0);
        for (int c : removeCols) addParticleEffect(engine::Vec2(c * kCellPitch + kHalfCell, getContentSize().height / 2), true, false);
    }
    if (gameType == kFunny && hasEffects()) addEffect();
    GameCommon* common = GameCommon::getInstance();
    if (lines == 1) {
        common->playEraseEffect();
    } else if (lines == 2) {
        common->playErase2LinesEffect();
    } else {
        common->playErase3LinesEffect();
    }
}

void ContentView::removeSquareWithRows(float /*elapsed*/) {
    sweepStep(removeRows, rowSweepLeft, rowSweepRight, true);
}

void ContentView::removeSquareWithCols(float /*elapsed*/) {
    sweepStep(removeCols, colSweepDown, colSweepUp, false);
}

// One step of a sweep: the cell at `back` in every line (then one further back) and the next
// cell at `ahead` (one further on, while on the board) turn grey.
void ContentView::sweepStep(const std::vector<int>& lines, std::int32_t& back, std::int32_t& ahead, bool rows) {
    const auto grey = [&](int along) {
        for (int line : lines) {
            if (Cell* cell = rows ? getCellAtRowAndCol(line, along) : getCellAtRowAndCol(along, line))
                cell->setClipImage(kEmptyImage);
        }
    };
    if (back >= 0) {
        grey(back);
        --back;
    }
    ++ahead;
    if (ahead < kSize) grey(ahead);
}

void ContentView::finishRunningSweeps() {
    // A second drop within a sweep's half second: the player expects the lines already cleared
    // to be gone, and the new piece to stay. So the old sweep ends at once, greying every cell
    // of its lines that is not filled, before the new placement or check reuses the lists.
    if (isScheduled(kRowSweepKey)) {
        unschedule(kRowSweepKey);
        for (int r : removeRows) {
            for (int j = 0; j < kSize; ++j) {
                if (contentArray[r * kSize + j] == 1) continue;
                if (Cell* cell = getCellAtRowAndCol(r, j)) cell->setClipImage(kEmptyImage);
            }
        }
        rowSweepLeft = -1;
        rowSweepRight = kSize - 1;
    }
    if (isScheduled(kColSweepKey)) {
        unschedule(kColSweepKey);
        for (int c : removeCols) {
            for (int i = 0; i < kSize; ++i) {
                if (contentArray[i * kSize + c] == 1) continue;
                if (Cell* cell = getCellAtRowAndCol(i, c)) cell->setClipImage(kEmptyImage);
            }
        }
        colSweepDown = -1;
        colSweepUp = kSize - 1;
    }
}

void ContentView::addParticleEffect(const engine::Vec2& position, bool vertical, bool cross) {
    const char* file = cross ? "ZelkstarCross.plist" : (vertical ? "ZelkstarVert.plist" : "Zelkstar.plist");
    engine::ParticleSystem* burst = engine::ParticleSystem::create(file);
    if (burst == nullptr) {
        engine::log("cannot make the particle burst %s", file);
        return;
    }
    if (cross) {
        burst->setScale(1.5f);
    } else {
        burst->setScale(PlatformUtils::aspectRatioIs_3_4() ? 0.9f : 0.7f);
    }
    burst->setAutoRemoveOnFinish(true);
    burst->setPosition(position);
    addChild(burst);
}

void ContentView::addToRemoveArray(int a, int b, int c, int listKind) {
    std::vector<int>* list = listKind == 0 ? &removeRows : (listKind == 1 ? &removeCols : nullptr);
    if (list == nullptr) return;
    for (int value : {a, b, c}) {
        if (!isInRemoveArray(value, *list)) list->push_back(value);
    }
}

bool ContentView::isInRemoveArray(int value, const std::vector<int>& list) const {
    return value == -1 || std::find(list.begin(), list.end(), value) != list.end();
}

// ---- fit and game-over tests --------------------------------------------------------------

bool ContentView::fitsAt(const SquareShape& shape, int row, int col) const {
    for (int k = 0; k < shape.cellCount; ++k) {
        // Cell by cell: a filled cell and a barrier would cancel out in a sum.
        if (contentArray[(row + shape.cells[k].row) * kSize + col + shape.cells[k].col] != 0) return false;
    }
    return true;
}

bool ContentView::canPlaceAt(int type, int row, int col) const {
    if (!SquareCatalogue::isValidType(type)) return false;
    const SquareShape& shape = SquareCatalogue::shape(type);
    if (row < 0 || col < 0 || row > kSize - shape.boxRows || col > kSize - shape.boxCols) return false;
    return fitsAt(shape, row, col);
}

bool ContentView::haveSpaceToPlaceType(int type) const {
    if (!SquareCatalogue::isValidType(type)) {
        engine::log("unknown piece type %d never fits", type);
        return false;
    }
    // Every board that a game can reach has an empty cell, so the single cell always fits.
    if (type == SquareCatalogue::kSingleCellType) return true;
    const SquareShape& shape = SquareCatalogue::shape(type);
    const int lastAnchorRow = kSize - shape.boxRows;
    const int lastAnchorCol = kSize - shape.boxCols;
    if (shape.standing) {
        // Standing straight pieces: column by column, skipping columns too full to take them.
        for (int c = 0; c <= lastAnchorCol; ++c) {
            if (sumArray[kSize + c] > shape.sumLimits[0]) continue;
            for (int r = 0; r <= lastAnchorRow; ++r) {
                if (fitsAt(shape, r, c)) return true;
            }
        }
        return false;
    }
    for (int r = 0; r <= lastAnchorRow; ++r) {
        // A barrier counts -1, so a sum never exceeds the occupied cells and the skip is safe.
        bool tooFull = false;
        for (int i = 0; i < shape.boxRows; ++i) {
            if (sumArray[r + i] > shape.sumLimits[i]) {
                tooFull = true;
                break;
            }
        }
        if (tooFull) continue;
        for (int c = 0; c <= lastAnchorCol; ++c) {
            if (fitsAt(shape, r, c)) return true;
        }
    }
    return false;
}

bool ContentView::haveSpaceToPlace(const Square* square) const {
    if (square == nullptr) {
        engine::log("no piece to test");
        return false;
    }
    return haveSpaceToPlaceType(square->type);
}

bool ContentView::containBadCell(int type, int row, int col) const {
    if (gameType != kDifficult || type == SquareCatalogue::kSingleCellType) return false;
    const SquareShape& shape = SquareCatalogue::shape(type);
    for (int k = 0; k < shape.cellCount; ++k) {
        const int r = row + shape.cells[k].row;
        const int c = col + shape.cells[k].col;
        if (onBoard(r, c) && contentArray[r * kSize + c] == -1) return true;
    }
    return false;
}

bool ContentView::isGameOver(const std::vector<engine::RefPtr<Square>>& squares) const {
    for (const auto& square : squares) {
        if (square && haveSpaceToPlace(square.get())) return false;
    }
    return true;
}

// ---- barrier cells --------------------------------------------------------------------------

void ContentView::addBadCell() {
    GameCommon::getInstance()->playAddBadCellEffect();
    reseedFromClock();
    for (int k = 0; k < 3; ++k) {
        int position = drawPosition();
        while (contentArray[position] == -1) position = drawPosition();
        const int row = position / kSize;
        const int col = position % kSize;
        contentArray[position] = -1;
        badCells[k] = position;
        if (Cell* cell = getCellAtRowAndCol(row, col)) cell->addEffectImage(kBarrierImage);
        engine::log("bad cell position is %d,%d", row, col);
    }
    resetSumArray();
}

void ContentView::changeBadCellPosition() {
    if (gameType != kDifficult) {
        // Other boards hold no barriers; moving them would empty cells that are not barriers.
        engine::log("no barriers to move in game type %d", gameType);
        return;
    }
    GameCommon::getInstance()->playAddBadCellEffect();
    for (int k = 0; k < 3; ++k) {
        const int position = badCells[k];
        if (contentArray[position] == -1) contentArray[position] = 0;
        if (Cell* cell = getCellAtRowAndCol(position / kSize, position % kSize)) cell->removeEffectImage();
    }
    reseedFromClock();
    for (int k = 0; k < 3; ++k) {
        int position = drawPosition();
        while (contentArray[position] == -1) position = drawPosition();
        const int row = position / kSize;
        const int col = position % kSize;
        Cell* cell = getCellAtRowAndCol(row, col);
        // A barrier landing on a block destroys it without points.
        if (contentArray[position] == 1 && cell != nullptr) cell->setClipImage(kEmptyImage);
        contentArray[position] = -1;
        badCells[k] = position;
        if (cell != nullptr) cell->addEffectImage(kBarrierImage);
        engine::log("bad cell position is %d,%d", row, col);
    }
    resetSumArray();
}

// ---- eraser cells ---------------------------------------------------------------------------

void ContentView::addEffect() {
    GameCommon::getInstance()->playAddEraseEffect();
    reseedFromClock();
    int position = drawPosition();
    const int kind = static_cast<int>(lrand48() % 3);
    // Ends: the eraser that makes a row or column "taken" is itself a cell that stops the loop.
    for (;;) {
        const Cell* cell = getCellAtRowAndCol(position / kSize, position % kSize);
        const bool carries = cell != nullptr && cell->hasEffect;
        if (!(contentArray[position] == 1 && !carries &&
              containSameEffectInRowOrCol(position / kSize, position % kSize, kind))) {
            break;
        }
        position = drawPosition();
    }
    Cell* cell = getCellAtRowAndCol(position / kSize, position % kSize);
    if (cell == nullptr) return;
    cell->addEffectImage(effectImageForKind(kind));
    cell->hasEffect = true;
    cell->effectKind = kind;
}

bool ContentView::containSameEffectInRowOrCol(int row, int col, int kind) const {
    if (kind == kRowEraser) {
        if (row < 0 || row >= kSize) return false;
        for (int j = 0; j < kSize; ++j) {
            const Cell* cell = getCellAtRowAndCol(row, j);
            if (cell != nullptr && cell->hasEffect && cell->effectKind == kRowEraser) return true;
        }
    } else if (kind == kColEraser) {
        if (col < 0 || col >= kSize) return false;
        for (int i = 0; i < kSize; ++i) {
            const Cell* cell = getCellAtRowAndCol(i, col);
            if (cell != nullptr && cell->hasEffect && cell->effectKind == kColEraser) return true;
        }
    }
    return false;
}

// Lines of a row or column eraser: its own, then the lower neighbour, then the higher one;
// neighbours off the board are left out (-1 is skipped by the list).
void ContentView::fireEraser(int row, int col, int kind) {
    if (kind == kRowEraser) {
        addToRemoveArray(row, row - 1, row + 1 < kSize ? row + 1 : -1, 0);
    } else if (kind == kColEraser) {
        addToRemoveArray(col, col - 1, col + 1 < kSize ? col + 1 : -1, 1);
    } else if (kind == kCrossEraser) {
        eraseCrossEffect(row, col);
    }
}

void ContentView::checkEffectCell() {
    // The lists grow while they are walked, so walk them by index and re-read their size.
    for (std::size_t n = 0; n < removeRows.size(); ++n) {
        const int row = removeRows[n];
        for (int j = 0; j < kSize; ++j) {
            Cell* cell = getCellAtRowAndCol(row, j);
            if (cell == nullptr || !cell->hasEffect) continue;
            const int kind = cell->effectKind;
            fireEraser(row, j, kind);
            if (kind != kCrossEraser) {
                cell->removeEffectImage();
                cell->hasEffect = false;
            }
        }
    }
    for (std::size_t n = 0; n < removeCols.size(); ++n) {
        const int col = removeCols[n];
        for (int i = 0; i < kSize; ++i) {
            Cell* cell = getCellAtRowAndCol(i, col);
            if (cell == nullptr || !cell->hasEffect) continue;
            const int kind = cell->effectKind;
            if (kind == kRowEraser) needRecheck = removeRows.empty();
            fireEraser(i, col, kind);
            if (kind != kCrossEraser) {
                cell->removeEffectImage();
                cell->hasEffect = false;
            }
            // Rows added here are scanned only by a re-run; it ends because every eraser it
            // finds loses its mark before anything recurses again.
            if (needRecheck) checkEffectCell();
        }
    }
}

void ContentView::eraseCrossEffect(int row, int col) {
    for (int i = row - 2; i <= row + 2; ++i) {
        for (int j = col - 2; j <= col + 2; ++j) {
            if (!onBoard(i, j)) continue;
            ++crossRewardScore;
            Cell* cell = getCellAtRowAndCol(i, j);
            if (cell == nullptr) continue;
            if (i == row && j == col && cell->hasEffect) {
                // The centre lies in a cleared line or in the square of the cross that fired
                // it, and is emptied there.
                cell->removeEffectImage();
                cell->hasEffect = false;
                continue;
            }
            if (cell->hasEffect) {
                const int kind = cell->effectKind;
                fireEraser(i, j, kind);
                if (kind != kCrossEraser) {
                    cell->removeEffectImage();
                    cell->hasEffect = false;
                }
            }
            contentArray[i * kSize + j] = 0;
        }
    }
    beginToEraseCrossEffect(row, col);
}

void ContentView::beginToEraseCrossEffect(int row, int col) {
    crossRow = row;
    crossCol = col;
    crossStep = 5;
    for (int k = 0; k < 5; ++k) removeSquareWithCross(0);
    addParticleEffect(engine::Vec2(col * kCellPitch + kHalfCell, row * kCellPitch + 94), false, true);
}

void ContentView::removeSquareWithCross(float /*elapsed*/) {
    if (crossStep <= 0) return;
    const int row = crossRow + crossStep - 3;
    if (row >= 0 && row < kSize) {
        for (int j = crossCol - 2; j <= crossCol + 2; ++j) {
            if (j < 0 || j >= kSize) continue;
            if (Cell* cell = getCellAtRowAndCol(row, j)) cell->setClipImage(kEmptyImage);
        }
    }
    --crossStep;
}

bool ContentView::hasEffects() const {
    return engine::Random::uniform01() <= 0.3f;
}
