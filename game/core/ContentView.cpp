// The board on screen: cells and their pictures, the clearing sweep, bursts, sounds, and the
// overlays of barriers and erasers, around the rules of BoardModel.
#include "core/ContentView.h"

#include <algorithm>
#include <cstdlib>

#include "common/GameCommon.h"
#include "common/PlatformUtils.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/ParticleSystem.h"

namespace {

using BoardGeometry::kBoardSize;
using BoardGeometry::kCellPitch;
using BoardGeometry::kCrossBurstRise;
using BoardGeometry::kHalfPitch;
using BoardGeometry::kSize;

// The game's draws: each batch reseeds the C library's 48-bit generator from the clock in whole
// seconds, so every batch drawn within one second repeats the same draws.
BoardModel::Draw reseededDraw() {
    srand48(static_cast<long>(engine::WallClock::time()));
    return [](int range) { return static_cast<int>(lrand48() % range); };
}

}  // namespace

ContentView* ContentView::create() { return create(nullptr); }

ContentView* ContentView::create(engine::NodePool<Cell>* cells) {
    auto* board = new ContentView();
    board->cellPool_ = cells;
    if (board->init()) {
        board->autorelease();
        return board;
    }
    delete board;
    return nullptr;
}

bool ContentView::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0), kBoardSize, kBoardSize)) return false;
    static std::uint64_t boardsMade = 0;
    serial_ = ++boardsMade;
    for (int row = 0; row < kSize; ++row) {
        for (int col = 0; col < kSize; ++col) {
            Cell* cell = Cell::create(cellPool_);
            if (cell == nullptr) {
                engine::log("cannot make the board cell %d,%d", row, col);
                return false;
            }
            cell->setPosition(col * kCellPitch, row * kCellPitch);
            cell->setTag(row * kSize + col);
            cell->addClipImageWithSize(kEmptyImage, 1.0f);
            addChild(cell);
        }
    }
    model_ = BoardModel(GameCommon::getInstance()->gameType());
    if (!layOnInit_) return true;
    if (model_.gameType() == BoardModel::kDifficult) {
        addBadCell();
    } else if (model_.gameType() == BoardModel::kFunny) {
        addEffect();
    }
    return true;
}

ContentView* ContentView::createShowing(engine::NodePool<Cell>* cells, const BoardModel& contents,
                                        const std::array<std::int8_t, 100>& colours) {
    auto* board = new ContentView();
    board->cellPool_ = cells;
    board->layOnInit_ = false;
    if (!board->init()) {
        delete board;
        return nullptr;
    }
    board->autorelease();
    board->model_ = contents;
    for (int p = 0; p < BoardModel::kCellCount; ++p) {
        Cell* cell = board->getCellAtRowAndCol(p / kSize, p % kSize);
        if (cell == nullptr) continue;
        if (contents.contentArray()[static_cast<std::size_t>(p)] == 1) {
            // Read unsigned: a negative code becomes a large one, which is no piece type either.
            const int colour = static_cast<unsigned char>(colours[static_cast<std::size_t>(p)]);
            cell->setClipImage(SquareCatalogue::shape(SquareCatalogue::isValidType(colour) ? colour : 0).colorImage);
        }
        if (contents.hasEraser(p)) cell->addEffectImage(effectImageForKind(contents.eraserAt(p)));
    }
    if (contents.gameType() == BoardModel::kDifficult) board->showBarriers({}, false);
    return board;
}

// The node's own destructor drops any sweep step still keyed to the board.
ContentView::~ContentView() = default;

const char* ContentView::effectImageForKind(int kind) {
    switch (kind) {
        case BoardModel::kRowEraser: return "img_effect_trans.png";
        case BoardModel::kColEraser: return "img_effect_vert.png";
        case BoardModel::kCrossEraser: return "img_effect_cross.png";
        default: return "";
    }
}

void ContentView::giveCellsBack() {
    if (cellPool_ == nullptr) return;
    // A sweep step still due would look for cells that are no longer there.
    unschedule(kRowSweepKey);
    unschedule(kColSweepKey);
    Cell::giveCellsBack(*this, *cellPool_);
}

ContentView::DropResult ContentView::dropPiece(int type, int row, int col) {
    setContentArray(type, row, col);
    DropResult result;
    result.lines = checkToRemoveFullRowOrCol(type, row, col);
    if (result.lines > 0) result.crossReward = model_.checkCrossRewardScore();
    return result;
}

Cell* ContentView::getCellAtRowAndCol(int row, int col) const {
    if (!BoardModel::onBoard(row, col)) {
        engine::log("no board cell at %d,%d", row, col);
        return nullptr;
    }
    // The cells are the board's first hundred children, in the order of their tags (added so
    // when the board is made, never moved): the cell asked for is normally at its own index, and
    // a search by tag finds it anywhere else.
    const int tag = row * kSize + col;
    const std::vector<engine::Node*>& children = getChildren();
    if (static_cast<std::size_t>(tag) < children.size() && children[static_cast<std::size_t>(tag)]->getTag() == tag) {
        if (auto* cell = dynamic_cast<Cell*>(children[static_cast<std::size_t>(tag)])) return cell;
    }
    return dynamic_cast<Cell*>(getChildByTag(tag));
}

// ---- placing and clearing -----------------------------------------------------------------

void ContentView::setContentArray(int type, int row, int col) {
    // A sweep still greying the last clearing would grey this piece's cells too.
    finishRunningSweeps();
    if (!SquareCatalogue::isValidType(type)) {
        engine::log("cannot place unknown piece type %d", type);
        return;
    }
    model_.setContentArray(type, row, col);
    const SquareShape& shape = SquareCatalogue::shape(type);
    for (int k = 0; k < shape.cellCount; ++k) {
        const int r = row + shape.cells[k].row;
        const int c = col + shape.cells[k].col;
        if (!BoardModel::onBoard(r, c)) {
            engine::log("piece cell off the board at %d,%d", r, c);
            continue;
        }
        if (Cell* cell = getCellAtRowAndCol(r, c)) cell->setClipImage(shape.colorImage);
    }
}

int ContentView::checkToRemoveFullRowOrCol(int type, int row, int col) {
    finishRunningSweeps();
    const int lines = model_.checkToRemoveFullRowOrCol(type, row, col);
    if (lines == 0) return 0;
    const BoardModel::Clearing& clearing = model_.lastClearing();
    for (int p = 0; p < BoardModel::kCellCount; ++p) {
        if (!clearing.spentErasers.test(static_cast<std::size_t>(p))) continue;
        if (Cell* cell = getCellAtRowAndCol(p / kSize, p % kSize)) cell->removeEffectImage();
    }
    for (int centre : clearing.crossCentres) beginToEraseCrossEffect(centre / kSize, centre % kSize);
    removeFullRowOrCol();
    return lines;
}

void ContentView::removeFullRowOrCol() {
    const std::vector<int>& removeRows = model_.removeRows();
    const std::vector<int>& removeCols = model_.removeCols();
    const std::size_t lines = removeRows.size() + removeCols.size();
    if (lines == 0) return;
    if (!removeRows.empty()) {
        const int lastCol = model_.lastCol();
        rowSweepLeft = lastCol;
        rowSweepRight = lastCol;
        // Steps to reach the farther edge: max(lastCol + 1, 9 - lastCol); the first is not a
        // repeat.
        const unsigned repeat = static_cast<unsigned>(std::max(lastCol, kSize - 2 - lastCol));
        schedule([this](float dt) { removeSquareWithRows(dt); }, kRowSweepKey, kSweepInterval, repeat, 0);
        for (int r : removeRows)
            addParticleEffect(engine::Vec2(getContentSize().width / 2, r * kCellPitch + kHalfPitch), false, false);
    }
    if (!removeCols.empty()) {
        const int lastRow = model_.lastRow();
        colSweepDown = lastRow;
        colSweepUp = lastRow;
        const unsigned repeat = static_cast<unsigned>(std::max(lastRow, kSize - 2 - lastRow));
        schedule([this](float dt) { removeSquareWithCols(dt); }, kColSweepKey, kSweepInterval, repeat, 0);
        for (int c : removeCols)
            addParticleEffect(engine::Vec2(c * kCellPitch + kHalfPitch, getContentSize().height / 2), true, false);
    }
    if (model_.gameType() == BoardModel::kFunny && hasEffects()) addEffect();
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
    sweepStep(model_.removeRows(), rowSweepLeft, rowSweepRight, true);
}

void ContentView::removeSquareWithCols(float /*elapsed*/) {
    sweepStep(model_.removeCols(), colSweepDown, colSweepUp, false);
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
        for (int r : model_.removeRows()) {
            for (int j = 0; j < kSize; ++j) {
                if (model_.code(r, j) == 1) continue;
                if (Cell* cell = getCellAtRowAndCol(r, j)) cell->setClipImage(kEmptyImage);
            }
        }
        rowSweepLeft = -1;
        rowSweepRight = kSize - 1;
    }
    if (isScheduled(kColSweepKey)) {
        unschedule(kColSweepKey);
        for (int c : model_.removeCols()) {
            for (int i = 0; i < kSize; ++i) {
                if (model_.code(i, c) == 1) continue;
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

// ---- game-over test -----------------------------------------------------------------------

bool ContentView::haveSpaceToPlace(const Square* square) const {
    if (square == nullptr) {
        engine::log("no piece to test");
        return false;
    }
    if (!SquareCatalogue::isValidType(square->type)) {
        engine::log("unknown piece type %d never fits", square->type);
        return false;
    }
    return model_.fitsAnywhere(square->type);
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
    model_.addBadCell(reseededDraw());
    showBarriers({}, true);
}

void ContentView::changeBadCellPosition() {
    if (model_.gameType() != BoardModel::kDifficult) {
        // Other boards hold no barriers; moving them would empty cells that are not barriers.
        engine::log("no barriers to move in game type %d", model_.gameType());
        return;
    }
    GameCommon::getInstance()->playAddBadCellEffect();
    hideBarriers();
    showBarriers(model_.changeBadCellPosition(reseededDraw()), true);
}

void ContentView::setBadCells(const std::array<int, 3>& positions) {
    hideBarriers();
    model_.setBadCells(positions);
    showBarriers({}, false);
}

void ContentView::hideBarriers() {
    for (int position : model_.badCells()) {
        if (Cell* cell = getCellAtRowAndCol(position / kSize, position % kSize)) cell->removeEffectImage();
    }
}

// The overlays of the barriers where the model has them; a block that a barrier destroyed turns
// grey under it.
void ContentView::showBarriers(const std::bitset<3>& destroyed, bool logged) {
    for (std::size_t k = 0; k < 3; ++k) {
        const int position = model_.badCells()[k];
        const int row = position / kSize;
        const int col = position % kSize;
        if (Cell* cell = getCellAtRowAndCol(row, col)) {
            if (destroyed.test(k)) cell->setClipImage(kEmptyImage);
            cell->addEffectImage(kBarrierImage);
        }
        if (logged) engine::log("bad cell position is %d,%d", row, col);
    }
}

// ---- eraser cells ---------------------------------------------------------------------------

void ContentView::addEffect() {
    GameCommon::getInstance()->playAddEraseEffect();
    const int position = model_.addEffect(reseededDraw());
    if (Cell* cell = getCellAtRowAndCol(position / kSize, position % kSize)) {
        cell->addEffectImage(effectImageForKind(model_.eraserAt(position)));
    }
}

void ContentView::putEraser(int row, int col, int kind) {
    Cell* cell = getCellAtRowAndCol(row, col);
    if (cell == nullptr) return;
    model_.putEraser(row * kSize + col, kind);
    cell->addEffectImage(effectImageForKind(kind));
}

void ContentView::removeEraser(int row, int col) {
    Cell* cell = getCellAtRowAndCol(row, col);
    if (cell == nullptr) return;
    model_.removeEraser(row * kSize + col);
    cell->removeEffectImage();
}

void ContentView::beginToEraseCrossEffect(int row, int col) {
    crossRow = row;
    crossCol = col;
    crossStep = 5;
    for (int k = 0; k < 5; ++k) removeSquareWithCross(0);
    addParticleEffect(engine::Vec2(col * kCellPitch + kHalfPitch, row * kCellPitch + kCrossBurstRise), false, true);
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

bool ContentView::hasEffects() const { return engine::Random::uniform01() <= 0.3f; }
