// The 10 x 10 board: the model (content codes and line sums) and the view (a hundred Cell
// children tagged row x 10 + column) in one layer. It places pieces, clears full lines with a
// sweep, answers the fit and game-over tests, and keeps the barrier (Difficult) and eraser
// (Funny) cells.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Cell.h"
#include "core/Square.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/LayerColor.h"

class ContentView : public engine::LayerColor {
public:
    // A new board (with its barriers or first eraser by the stored game type) or null;
    // autoreleased.
    static ContentView* create();
    bool init() override;
    ~ContentView() override;

    // ---- cells and model --------------------------------------------------------------------
    // The cell at (row, col), both 0 to 9; null (and a log line) off the board.
    Cell* getCellAtRowAndCol(int row, int col) const;
    // Empties the codes of the row when row >= 0, else of the column when col >= 0. Sums and
    // pictures are left alone.
    void resetContentArray(int row, int col);
    // Recomputes all 20 line sums from the codes.
    void resetSumArray();

    // ---- placing and clearing ---------------------------------------------------------------
    // Writes a piece with its anchor on (row, col); the caller has checked that it fits.
    void setContentArray(int type, int row, int col);
    // Finds and empties the lines completed by the placement just made (plus eraser lines) and
    // starts their removal on screen; answers the number of lines cleared.
    int checkToRemoveFullRowOrCol(int type, int row, int col);
    void removeFullRowOrCol();
    // One step of the row sweep and of the column sweep (scheduler callbacks; dt unused).
    void removeSquareWithRows(float elapsed);
    void removeSquareWithCols(float elapsed);
    // A particle burst on the board at a point in board coordinates.
    void addParticleEffect(const engine::Vec2& position, bool vertical, bool cross);
    // listKind 0: removeRows, 1: removeCols. Appends a, b, c, skipping -1 and lines listed.
    void addToRemoveArray(int a, int b, int c, int listKind);
    // True when value is -1 or occurs in the list.
    bool isInRemoveArray(int value, const std::vector<int>& list) const;
    // Greys at once what a sweep still running would grey and stops it. A new placement does
    // this first, so a piece dropped within a sweep's half second is never greyed by it.
    void finishRunningSweeps();

    // ---- fit and game-over tests ------------------------------------------------------------
    // True when the piece's type fits at one or more anchors (always for the single cell).
    bool haveSpaceToPlace(const Square* square) const;
    // The same test by type; an unknown type never fits.
    bool haveSpaceToPlaceType(int type) const;
    // Difficult only: true when a cell of the shape at that anchor is a barrier.
    bool containBadCell(int type, int row, int col) const;
    // True when no piece of the list fits anywhere (an empty list included).
    bool isGameOver(const std::vector<engine::RefPtr<Square>>& squares) const;
    // True when every cell of the shape at that anchor is on the board and empty.
    bool canPlaceAt(int type, int row, int col) const;

    // ---- barrier cells (Difficult) ----------------------------------------------------------
    void addBadCell();
    void changeBadCellPosition();

    // ---- eraser cells (Funny) ---------------------------------------------------------------
    void addEffect();
    bool containSameEffectInRowOrCol(int row, int col, int kind) const;
    void checkEffectCell();
    void eraseCrossEffect(int row, int col);
    void beginToEraseCrossEffect(int row, int col);
    void removeSquareWithCross(float elapsed);
    int checkCrossRewardScore() const { return crossRewardScore; }
    // True with probability 0.3 (does not look at the board).
    bool hasEffects() const;

    // ---- members in their fixed order -------------------------------------------------------
    std::array<std::int32_t, 100> contentArray{};  // 0 empty, 1 filled, -1 barrier
    std::int32_t gameType = 0;                     // 0 Normal, 1 Difficult, 2 Funny; fixed
    bool needRecheck = false;
    std::int32_t crossRewardScore = 0;
    std::int32_t crossRow = 0;
    std::int32_t crossCol = 0;
    std::array<std::int32_t, 20> sumArray{};       // rows 0-9, then columns 0-9
    std::array<float, 10> rowPositionY{};          // the play screen's own
    std::array<float, 10> colPositionX{};          // the play screen's own
    std::vector<int> removeRows;
    std::vector<int> removeCols;
    std::int32_t colSweepDown = 0;
    std::int32_t rowSweepLeft = 0;
    std::int32_t colSweepUp = 0;
    std::int32_t rowSweepRight = 0;
    std::int32_t crossStep = 0;
    std::int32_t lastRow = 0;
    std::int32_t lastCol = 0;
    std::array<std::int32_t, 3> badCells{};

    // ---- constants --------------------------------------------------------------------------
    static constexpr int kSize = 10;
    static constexpr float kCellPitch = 92;
    static constexpr float kCellSize = 88;
    static constexpr float kBoardSize = 916;
    static constexpr const char* kEmptyImage = "img_gray.png";
    static constexpr const char* kBarrierImage = "img_effect_barrier.png";
    static constexpr const char* kRowSweepKey = "removeSquareWithRows";
    static constexpr const char* kColSweepKey = "removeSquareWithCols";
    static constexpr float kSweepInterval = 0.05f;
    // The overlay of an eraser kind (0 row, 1 column, 2 cross); empty for any other kind.
    static const char* effectImageForKind(int kind);

    ContentView() = default;

private:
    bool fitsAt(const SquareShape& shape, int row, int col) const;
    void fireEraser(int row, int col, int kind);
    void sweepStep(const std::vector<int>& lines, std::int32_t& back, std::int32_t& ahead, bool rows);
};
