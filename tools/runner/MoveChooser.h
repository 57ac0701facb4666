// The bot's strategies: which tray piece to drop where, chosen on the board's model. `random`
// takes any legal placement; `greedy` the one clearing the most lines, then leaving the fewest
// isolated empty cells.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/BoardModel.h"

namespace runner {

struct Move {
    int slot = 0;
    int row = 0;
    int col = 0;
};

class MoveChooser {
public:
    enum class Strategy { Random, Greedy };

    static std::optional<Strategy> strategyNamed(const std::string& name);

    MoveChooser(Strategy strategy, std::uint64_t seed);

    // A legal move for the pieces of these types (by tray slot), or nullopt when none fits.
    // Greedy counts the lines a move completes, not those its erasers would add.
    std::optional<Move> choose(const BoardModel& board, const std::vector<int>& trayTypes);

    // Empty cells whose four neighbours are all occupied or off the board.
    static int isolatedEmptyCells(const BoardModel& board);

private:
    // The search behind choose, and the same search built for processors with a bit count.
    inline std::optional<Move> search(const BoardModel& board, const std::vector<int>& trayTypes);
    std::optional<Move> searchCountingInHardware(const BoardModel& board, const std::vector<int>& trayTypes);
    Strategy strategy_;
    std::mt19937_64 random_;
    // The moves still in the running (kept between calls for their capacity only).
    std::vector<Move> candidates_;
};

}  // namespace runner
