// Where things are on the board and on a piece, in points: the cell pitch and size, the drop's
// mapping step and its tolerances, and the piece's half-size cells. Every game file that places,
// maps or draws by cells takes its numbers from here.
#pragma once

namespace BoardGeometry {

// Cells per row and per column.
inline constexpr int kSize = 10;

// ---- the board --------------------------------------------------------------------------------
// Cell (row, col) has its lower-left corner at (col x kCellPitch, row x kCellPitch).
inline constexpr float kCellPitch = 92;
// A board cell's content size: its picture at scale 1 covers this much of the pitch.
inline constexpr float kCellSize = 88;
// The board's content size: nine pitches and one cell.
inline constexpr float kBoardSize = 916;
// The centre of row r is at r x kCellPitch + kHalfPitch (the same for a column).
inline constexpr float kHalfPitch = 46;
// A cross eraser's burst sits this far above the bottom of its centre cell's row.
inline constexpr float kCrossBurstRise = 94;

// ---- the drop's mapping -----------------------------------------------------------------------
// A dropped corner's board position is divided by the cell size, not the pitch, in whole points.
inline constexpr int kMapStep = 88;
// A remainder above this rounds up to the next row or column.
inline constexpr int kRoundThreshold = 44;
// A corner up to this far below or left of the board still counts as row 0 or column 0.
inline constexpr float kEdgeTolerance = 44;

// ---- a piece ----------------------------------------------------------------------------------
// A piece's cells at scale 1 (in the tray): lower-left corners kPieceCellPitch apart, each
// kPieceCellSize wide, showing the board's 88-point pictures at kPieceCellScale. At the drag scale
// of 2 they match the board's cells.
inline constexpr float kPieceCellPitch = 46;
inline constexpr float kPieceCellSize = 44;
inline constexpr float kPieceCellScale = 0.5f;

}  // namespace BoardGeometry
