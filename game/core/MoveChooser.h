// Which tray piece to drop where, chosen on the board's model: the runner's bot plays by it and
// the play screen's hint shows its greedy choice. `random` takes any legal placement; `greedy`
// the one clearing the most lines, then leaving the fewest isolated empty cells.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/BoardModel.h"

class MoveChooser {
public:
    // A tray slot (the piece's index in the tray's list) and the anchor cell to drop it on.
    struct Move {
        int slot = 0;
        int row = 0;
        int col = 0;
        bool operator==(const Move&) const = default;
    };
    enum class Strategy { Random, Greedy };

    static std::optional<Strategy> strategyNamed(const std::string& name);

    MoveChooser(Strategy strategy, std::uint64_t seed);

    // A legal move for the pieces of these types (by tray slot), or nullopt when none fits.
    // Greedy counts the lines a move completes, not those its erasers would add.
    std::optional<Move> choose(const BoardModel& board, const std::vector<int>& trayTypes);

    // The greedy move a chooser made for this one question with seed kHintSeed takes: the same
    // board and tray always get the same hint. nullopt when no piece fits.
    static std::optional<Move> hintFor(const BoardModel& board, const std::vector<int>& trayTypes);
    static constexpr std::uint64_t kHintSeed = 1;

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
