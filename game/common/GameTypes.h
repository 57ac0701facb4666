// The game types by name, as stored and sent: every file that picks by type, counts them or reads
// a type number from outside takes them from here.
#pragma once

namespace GameTypes {

inline constexpr int kNormal = 0;     // an empty board at the start
inline constexpr int kDifficult = 1;  // barrier cells on the board
inline constexpr int kFunny = 2;      // eraser marks on the board
inline constexpr int kCount = 3;

// Whether a number read from the store, a saved game or the Java side names a game type.
inline constexpr bool isValid(int type) { return type >= kNormal && type < kCount; }

}  // namespace GameTypes
