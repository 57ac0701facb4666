// A piece built from the catalogue's cells.
#include "core/Square.h"

#include "core/BoardGeometry.h"
#include "engine/base/Log.h"

using BoardGeometry::kPieceCellPitch;
using BoardGeometry::kPieceCellScale;
using BoardGeometry::kPieceCellSize;

Square* Square::create() {
    auto* square = new Square();
    if (square->init()) {
        square->autorelease();
        return square;
    }
    delete square;
    return nullptr;
}

Square* Square::create(engine::NodePool<Square>* pool) {
    Square* square = pool ? pool->take() : nullptr;
    if (square == nullptr) return create();
    // The pool has set what every node has; the piece's own members and the layer's colour,
    // size and anchor come back here.
    square->type = 0;
    square->cellCount = 0;
    square->homePosition = engine::Vec2();
    if (!square->init()) return nullptr;
    return square;
}

bool Square::init() {
    // Transparent: only the cells show; the size comes with the shape.
    return engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0), 0, 0);
}

Square::~Square() = default;

void Square::createRandomSquare(int pieceType, engine::NodePool<Cell>* cells) {
    engine::log("type %d", pieceType);
    if (!SquareCatalogue::isValidType(pieceType)) {
        engine::log("unknown piece type %d, nothing built", pieceType);
        return;
    }
    const SquareShape& shape = SquareCatalogue::shape(pieceType);
    // Room for the largest shape: a piece used again for another shape then needs no more.
    reserveChildren(shape.cells.size());
    for (int k = 0; k < shape.cellCount; ++k) {
        Cell* cell = Cell::create(cells);
        if (cell == nullptr) continue;
        cell->setContentSize(engine::Size(kPieceCellSize, kPieceCellSize));
        cell->setPosition(shape.cells[k].col * kPieceCellPitch, shape.cells[k].row * kPieceCellPitch);
        cell->addClipImageWithSize(shape.colorImage, kPieceCellScale);
        addChild(cell);
    }
    setContentSize(engine::Size(shape.width, shape.height));
    cellCount = shape.cellCount;
}
