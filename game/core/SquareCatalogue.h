// The one catalogue of the 19 piece shapes: cells, bounding box, colour, content size and cell
// count, and the key cell of a drop. Everything that needs a shape reads it here.
#pragma once

#include <array>

// One cell of a shape: offsets from the anchor (the lower-left corner of the bounding box),
// rows counting upward and columns to the right, exactly as on the board.
struct SquareCell {
    int row;
    int col;
};

struct SquareShape {
    int cellCount;                    // 1 to 9; 0 only for the shape of an unknown type
    int boxRows;                      // bounding box height in cells
    int boxCols;                      // bounding box width in cells
    std::array<SquareCell, 9> cells;  // the first cellCount entries, in building order
    const char* colorImage;           // picture of a filled cell of this type
    float width;                      // content size of the piece, in points
    float height;
};

class SquareCatalogue {
public:
    static constexpr int kTypeCount = 19;
    // The single cell: it fits on any board, so the search never looks at one.
    static constexpr int kSingleCellType = 17;

    static bool isValidType(int type) { return type >= 0 && type < kTypeCount; }
    // The shape of a type 0 to 18; any other type answers an empty shape (no cells, 0 x 0 box)
    // so that callers that forget to check place nothing.
    static const SquareShape& shape(int type);
    // The key cell of a drop: the lowest cell of the shape's left column, as offsets from the
    // anchor. It is the anchor itself except where the anchor corner is not a cell (types 5 and
    // 14); (0, 0) for an unknown type.
    static SquareCell keyCell(int type);
};
