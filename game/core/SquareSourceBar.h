// The tray below the board: deals three pieces at a time, lays them out in three slots and
// keeps the pieces still to be placed in slot order.
#pragma once

#include <utility>
#include <vector>

#include "core/Square.h"
#include "engine/base/Ref.h"
#include "engine/scene/LayerColor.h"

class SquareSourceBar : public engine::LayerColor {
public:
    // A new tray, visible width wide (428 high on a phone, 518 on a tablet), with its first
    // three pieces dealt; null when the layer's initialisation fails. Autoreleased.
    static SquareSourceBar* create();
    // The same, the pieces' cells taken from the pool where it keeps some.
    static SquareSourceBar* create(engine::NodePool<Cell>* cells);
    // A tray holding these pieces, (slot 0-2, piece type) in list order, each at its slot's
    // place, dealt by no draw: a game resumed as it was left. Null as create.
    static SquareSourceBar* createHolding(engine::NodePool<Cell>* cells,
                                          const std::vector<std::pair<int, int>>& pieces);
    bool init() override;
    ~SquareSourceBar() override;

    // Deals three new pieces into slots 0, 1, 2 and appends them to `squares`. Called when the
    // list is empty; pieces still held are kept and the new ones appended after them.
    void loadSquare();
    // The tray slot (0-2) a piece rests in, told by its place in the tray.
    int slotOf(const Square& piece) const;

    // The pieces still in the tray; each is also a child of the tray, and its index equals its
    // tag. Only take() removes one.
    std::vector<engine::RefPtr<Square>> squares;

    // The index in `squares` of that piece, or -1 when it is not in the tray.
    int indexOf(const Square* piece) const;
    // The piece at that index of `squares` has been placed: it leaves the list (the pieces after
    // it move up and take their new index as tag), its cells go back to the pool and it leaves
    // the screen, kept emptied for a later deal. Does nothing for an index not in the list.
    void take(int index);

    // Gives the cells of a piece leaving the tray (placed, or thrown away with the tray) back
    // to the pool the tray was made with; nothing happens without a pool.
    void giveCellsBack(Square& piece);

    static constexpr float kPhoneHeight = 428;
    static constexpr float kTabletHeight = 518;

    SquareSourceBar() = default;

private:
    // Makes a piece of that type resting in that slot, tagged and listed after the others.
    void addPiece(int slot, int pieceType);

    engine::NodePool<Cell>* cellPool_ = nullptr;  // not owned; outlives the tray
    // Pieces taken from the tray, emptied, for the next deals: a deal of three then makes none.
    static constexpr std::size_t kKeptPieces = 3;
    engine::NodePool<Square> piecePool_{kKeptPieces};
    bool dealOnInit_ = true;
};
