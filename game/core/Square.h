// A piece: one of the catalogue's 19 shapes built from 44 x 44 cells, shown in the tray at
// scale 1 and at scale 2 (board size) while dragged and when placed.
#pragma once

#include "core/Cell.h"
#include "core/SquareCatalogue.h"
#include "engine/base/Geometry.h"
#include "engine/scene/LayerColor.h"

class Square : public engine::LayerColor {
public:
    // A new, empty piece or null; autoreleased.
    static Square* create();
    // The same, from the pool when it keeps one: set up as a new one would be.
    static Square* create(engine::NodePool<Square>* pool);
    bool init() override;
    ~Square() override;

    // Builds the shape of the given type into this piece (its cells become children, the
    // content size and cell count follow the catalogue). The tray sets `type` afterwards. An
    // unknown type is logged and builds nothing.
    // Its cells come from the pool when one is given and keeps some.
    void createRandomSquare(int type, engine::NodePool<Cell>* cells = nullptr);

    // Members in their fixed order.
    int type = 0;
    int cellCount = 0;
    engine::Vec2 homePosition;  // position in the tray (lower-left corner)

    Square() = default;
};
