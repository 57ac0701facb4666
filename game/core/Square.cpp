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
    reserveChildren(static_cast<std::size_t>(shape.cellCount));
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
