// The rules of the 10 x 10 board as a plain value: content codes and line sums, the fit and
// game-over tests, placing a piece and clearing the lines it completes, barrier cells and
// eraser marks. No screen, sound, store or clock: what the view must show afterwards is read
// back from the model, and random draws come in through a function the caller supplies.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <vector>

#include "common/GameTypes.h"
#include "core/BoardGeometry.h"

class BoardModel {
public:
    static constexpr int kSize = BoardGeometry::kSize;
    static constexpr int kCellCount = kSize * kSize;
    // Game types.
    static constexpr int kNormal = GameTypes::kNormal;
    static constexpr int kDifficult = GameTypes::kDifficult;
    static constexpr int kFunny = GameTypes::kFunny;
    // Eraser kinds; kNoEraser on a cell without a mark.
    static constexpr int kRowEraser = 0;
    static constexpr int kColEraser = 1;
    static constexpr int kCrossEraser = 2;
    static constexpr int kNoEraser = -1;

    using Codes = std::array<std::int32_t, kCellCount>;  // 0 empty, 1 filled, -1 barrier
    using Sums = std::array<std::int32_t, 2 * kSize>;    // rows 0-9, then columns 0-9
    using CellSet = std::bitset<kCellCount>;             // bit row x 10 + column
    // A random draw from 0 to range - 1; the game's draws are lrand48() % range.
    using Draw = std::function<int(int range)>;

    // An empty board of that game type, with no barrier and no eraser yet (laying them draws).
    explicit BoardModel(int gameType = kNormal);

    static bool onBoard(int row, int col) { return row >= 0 && row < kSize && col >= 0 && col < kSize; }

    // ---- contents and sums ------------------------------------------------------------------
    int gameType() const { return gameType_; }
    const Codes& contentArray() const { return codes_; }
    // The code at (row, col), both 0 to 9.
    int code(int row, int col) const { return codes_[static_cast<std::size_t>(row * kSize + col)]; }
    // Writes one code (0, 1 or -1) and leaves the sums alone, as resetContentArray does; for
    // setting up a board.
    void setCode(int position, int code);
    // Empties the codes of the row when row >= 0, else of the column when col >= 0; the sums are
    // left alone until resetSumArray.
    void resetContentArray(int row, int col);
    const Sums& sumArray() const { return sums_; }
    // Recomputes all 20 line sums from the codes.
    void resetSumArray();

    // ---- fit tests --------------------------------------------------------------------------
    // True when every cell of the shape at that anchor is on the board and empty; false for an
    // unknown type.
    bool fits(int pieceType, int row, int col) const;
    // True when the piece fits at one or more anchors; always for the single cell (every board
    // a game reaches has an empty cell), never for an unknown type. The game-over test: a few
    // word operations on the occupied cells, whatever the board.
    bool fitsAnywhere(int pieceType) const;
    // Difficult only: true when a cell of the shape at that anchor is a barrier; false for the
    // single cell and in the other game types.
    bool containBadCell(int pieceType, int row, int col) const;

    // ---- placing and clearing ---------------------------------------------------------------
    // What one clearing did: the lines in the order found (full lines first, then those the
    // erasers added), the centres of the cross erasers in the order their squares were done (a
    // cross inside another's square first; one fired twice is listed twice), the eraser marks it
    // used up, and every cell of its lines and cross squares.
    struct Clearing {
        std::vector<int> rows;
        std::vector<int> cols;
        std::vector<int> crossCentres;
        CellSet spentErasers;
        CellSet emptied;
        int crossReward = 0;
        int lines() const { return static_cast<int>(rows.size() + cols.size()); }
    };
    // Writes a piece with its anchor on (row, col) (cells off the board are skipped; an unknown
    // type writes nothing) and recomputes the sums. The caller has checked that it fits.
    void setContentArray(int pieceType, int row, int col);
    // Finds and empties the lines completed by the placement just made at that anchor, and the
    // lines and squares the erasers reached add; answers the number of lines. The sums are
    // those of the placement while lines are emptied, so a row and a column that cross are both
    // found although their common cell is already empty.
    int checkToRemoveFullRowOrCol(int pieceType, int row, int col);
    // What the last check did (its lines stay listed until the next check).
    const Clearing& lastClearing() const { return clearing_; }
    const std::vector<int>& removeRows() const { return clearing_.rows; }
    const std::vector<int>& removeCols() const { return clearing_.cols; }
    // The cells fired cross erasers covered since the last clearing that found a line.
    int checkCrossRewardScore() const { return clearing_.crossReward; }
    // The anchor of the piece placed last.
    int lastRow() const { return lastRow_; }
    int lastCol() const { return lastCol_; }
    // What placing a piece at that anchor would clear, computed on a copy; false when it does
    // not fit there. Lines, eraser chains and cross squares are counted as the board counts
    // them; the board itself is unchanged.
    bool previewPlacement(int pieceType, int row, int col, Clearing& out) const;

    // The lists of a clearing. listKind 0: the rows, 1: the columns; appends a, b, c, skipping
    // -1 and lines already listed.
    void addToRemoveArray(int a, int b, int c, int listKind);
    // True when value is -1 or occurs in the list.
    static bool isInRemoveArray(int value, const std::vector<int>& list);

    // ---- barrier cells (Difficult) ----------------------------------------------------------
    // Lays three distinct barriers, each drawn as draw(100) again while it lands on a barrier,
    // and recomputes the sums.
    void addBadCell(const Draw& draw);
    // Empties the three barriers and lays three new ones as addBadCell does; a barrier landing on
    // a filled cell destroys the block (its bit in the answer). Answers nothing on boards of the
    // other game types, which hold no barriers.
    std::bitset<3> changeBadCellPosition(const Draw& draw);
    // Puts the three barriers on these positions in place of the current ones and recomputes
    // the sums; for setting up a board.
    void setBadCells(const std::array<int, 3>& positions);
    const std::array<std::int32_t, 3>& badCells() const { return badCells_; }

    // ---- eraser marks (Funny) ---------------------------------------------------------------
    int eraserAt(int position) const { return erasers_[static_cast<std::size_t>(position)]; }
    bool hasEraser(int position) const { return eraserAt(position) != kNoEraser; }
    // Marks the cell with an eraser of that kind, replacing a mark it carries.
    void putEraser(int position, int kind);
    void removeEraser(int position);
    // Lays one eraser: a position draw(100), a kind draw(3), and new positions while the cell is
    // filled, carries no eraser and its line (row for a row eraser, column for a column eraser)
    // already has one of the kind. Answers the position; eraserAt tells the kind.
    int addEffect(const Draw& draw);
    // Kind 0: a cell of the row carries a row eraser; kind 1: a cell of the column carries a
    // column eraser; false for any other kind.
    bool containSameEffectInRowOrCol(int row, int col, int kind) const;
    // The cells the eraser on that position would take when it fires, on its own (without the
    // erasers it would set off); empty when the cell carries none.
    CellSet cellsTakenByEraser(int position) const;
    // Only a row eraser fired in the column pass of the eraser check writes it: true when no row
    // was listed just before it added its rows.
    bool needRecheck() const { return needRecheck_; }

private:
    void checkEffectCell();
    void fireEraser(int row, int col, int kind);
    void eraseCrossEffect(int row, int col);
    void spendEraser(int position);
    void layBarriers(const Draw& draw, std::bitset<3>* destroyed);

    Codes codes_{};
    // Bit row x 10 + column set where the code is not 0; kept by setCode, the one writer of codes.
    unsigned __int128 occupied_ = 0;
    Sums sums_{};
    std::array<std::int8_t, kCellCount> erasers_{};
    std::array<std::int32_t, 3> badCells_{};
    Clearing clearing_;
    std::int32_t gameType_ = kNormal;
    std::int32_t lastRow_ = 0;
    std::int32_t lastCol_ = 0;
    bool needRecheck_ = false;
};
