// The 10 x 10 board on screen: a hundred Cell children tagged row x 10 + column showing the
// board's model (BoardModel), and the effects around its rules: the pictures of placed pieces,
// the sweep that greys cleared lines, particle bursts, sounds, barrier and eraser overlays, and
// the clock-seeded draws that lay barriers and erasers.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/BoardGeometry.h"
#include "core/BoardModel.h"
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
    // The same, its cells taken from the pool where it keeps some (see giveCellsBack).
    static ContentView* create(engine::NodePool<Cell>* cells);
    // A board showing these contents (codes, barriers and eraser marks of the model; a filled
    // cell in the colour of the piece type `colours` gives it, or of the first type), with no
    // draw, sound or log line: a game resumed as it was left. Null as create.
    static ContentView* createShowing(engine::NodePool<Cell>* cells, const BoardModel& contents,
                                      const std::array<std::int8_t, 100>& colours);
    bool init() override;
    ~ContentView() override;

    // The rules and contents. The game changes the board through the view, which keeps the
    // pictures in step; writing the model directly is for setting up a board.
    const BoardModel& model() const { return model_; }
    BoardModel& model() { return model_; }
    // A number no other board of this process had: a board made where a gone one lay in
    // memory is still another board.
    std::uint64_t serial() const { return serial_; }

    // Gives the hundred cells back to the pool the board was made with, for the next board;
    // the board shows nothing afterwards and is about to go. Nothing happens without a pool.
    void giveCellsBack();

    // The cell at (row, col), both 0 to 9; null (and a log line) off the board.
    Cell* getCellAtRowAndCol(int row, int col) const;

    // True when the cell at (row, col), both 0 to 9, holds neither a block nor a barrier.
    bool isCellEmpty(int row, int col) const { return model_.code(row, col) == 0; }
    // True when every cell of the piece type at that anchor is on the board and empty.
    bool fits(int pieceType, int row, int col) const { return model_.fits(pieceType, row, col); }

    // ---- placing and clearing ---------------------------------------------------------------
    // What one drop did: the lines it cleared together and the cross erasers' reward.
    struct DropResult {
        int lines = 0;
        int crossReward = 0;
    };
    // Writes a piece that fits with its anchor on (row, col), clears the lines it completes and
    // starts their removal on screen; the cross reward counts only when a line was cleared.
    DropResult dropPiece(int type, int row, int col);
    // Writes a piece with its anchor on (row, col) and shows its colour; the caller has checked
    // that it fits.
    void setContentArray(int type, int row, int col);
    // Finds and empties the lines completed by the placement just made (plus eraser lines) and
    // starts their removal on screen; answers the number of lines cleared.
    int checkToRemoveFullRowOrCol(int type, int row, int col);
    // Starts the sweeps, bursts and sound of the lines the model has just cleared.
    void removeFullRowOrCol();
    // One step of the row sweep and of the column sweep (scheduler callbacks; dt unused).
    void removeSquareWithRows(float elapsed);
    void removeSquareWithCols(float elapsed);
    // A particle burst on the board at a point in board coordinates.
    void addParticleEffect(const engine::Vec2& position, bool vertical, bool cross);
    // Greys at once what a sweep still running would grey and stops it. A new placement does
    // this first, so a piece dropped within a sweep's half second is never greyed by it.
    void finishRunningSweeps();

    // ---- game-over test ---------------------------------------------------------------------
    // True when the piece's type fits at one or more anchors (always for the single cell).
    bool haveSpaceToPlace(const Square* square) const;
    // True when no piece of the list fits anywhere (an empty list included).
    bool isGameOver(const std::vector<engine::RefPtr<Square>>& squares) const;

    // ---- barrier cells (Difficult) ----------------------------------------------------------
    void addBadCell();
    void changeBadCellPosition();
    // Moves the three barriers with their overlays to these positions, with no sound and no
    // draw; for setting up a board.
    void setBadCells(const std::array<int, 3>& positions);

    // ---- eraser cells (Funny) ---------------------------------------------------------------
    void addEffect();
    // Marks the cell with an eraser of that kind and shows its overlay, or takes the mark and
    // its overlay away; for setting up a board.
    void putEraser(int row, int col, int kind);
    void removeEraser(int row, int col);
    // Greys the square of a fired cross eraser at once and shows its burst.
    void beginToEraseCrossEffect(int row, int col);
    void removeSquareWithCross(float elapsed);
    // True with probability 0.3 (does not look at the board).
    bool hasEffects() const;

    // ---- members in their fixed order -------------------------------------------------------
    std::int32_t crossRow = 0;
    std::int32_t crossCol = 0;
    std::array<float, 10> rowPositionY{};  // the play screen's own
    std::array<float, 10> colPositionX{};  // the play screen's own
    std::int32_t colSweepDown = 0;
    std::int32_t rowSweepLeft = 0;
    std::int32_t colSweepUp = 0;
    std::int32_t rowSweepRight = 0;
    std::int32_t crossStep = 0;

    // ---- constants --------------------------------------------------------------------------
    static constexpr const char* kEmptyImage = "img_gray.png";
    static constexpr const char* kBarrierImage = "img_effect_barrier.png";
    static constexpr const char* kRowSweepKey = "removeSquareWithRows";
    static constexpr const char* kColSweepKey = "removeSquareWithCols";
    static constexpr float kSweepInterval = 0.05f;
    // The overlay of an eraser kind (0 row, 1 column, 2 cross); empty for any other kind.
    static const char* effectImageForKind(int kind);

    ContentView() = default;

private:
    // Removes the overlays of the barriers the model holds now / shows them, logging each when
    // `logged`.
    void hideBarriers();
    void showBarriers(const std::bitset<3>& destroyed, bool logged);
    void sweepStep(const std::vector<int>& lines, std::int32_t& back, std::int32_t& ahead, bool rows);

    BoardModel model_;
    std::uint64_t serial_ = 0;
    engine::NodePool<Cell>* cellPool_ = nullptr;  // not owned; outlives the board
    bool layOnInit_ = true;                       // a new game's barriers or first eraser are laid by init
};
