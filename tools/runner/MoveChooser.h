// The bot's strategies: which tray piece to drop where, chosen from a copy of the board's codes.
// `random` takes any legal placement; `greedy` the one clearing the most lines, then leaving the
// fewest isolated empty cells.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace runner {

struct Move {
    int slot = 0;
    int row = 0;
    int col = 0;
};

class MoveChooser {
public:
    enum class Strategy { Random, Greedy };
    using Codes = std::array<int, 100>;  // content codes by position row x 10 + column

    static std::optional<Strategy> strategyNamed(const std::string& name);

    MoveChooser(Strategy strategy, std::uint64_t seed);

    // A legal move for the pieces of these types (by tray slot), or nullopt when none fits.
    std::optional<Move> choose(const Codes& codes, const std::vector<int>& trayTypes);

    // Every cell of the shape at that anchor on the board and empty.
    static bool fits(const Codes& codes, int type, int row, int col);
    // Writes the piece (the caller has checked that it fits), empties the rows and columns of its
    // box that it completes (a barrier's line never completes) and answers how many there were.
    static int placeAndClear(Codes& codes, int type, int row, int col);
    // Empty cells whose four neighbours are all occupied or off the board.
    static int isolatedEmptyCells(const Codes& codes);

private:
    Strategy strategy_;
    std::mt19937_64 random_;
};

}  // namespace runner
