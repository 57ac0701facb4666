// A game in progress as a plain value (board codes and colours, barriers, eraser marks, the
// tray's pieces by slot, the score, the game type, whether the barriers are due to move), and
// the text it is kept as, one section per game type. docs/formats.md describes the text.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct SavedGame {
    int type = 0;
    int score = 0;
    // Difficult: the count-up had passed a hundred and the barriers were still to move.
    bool barriersDue = false;
    std::array<std::int8_t, 100> codes{};    // 0 empty, 1 filled, -1 barrier
    std::array<std::int8_t, 100> colours{};  // a filled cell: the piece type whose colour it shows
    std::array<std::int8_t, 100> erasers{};  // eraser kind, or -1
    std::array<int, 3> barriers{};           // Difficult: the barrier positions in the board's order
    std::vector<std::pair<int, int>> tray;   // (slot 0-2, piece type), in the tray's order

    SavedGame() {
        colours.fill(-1);
        erasers.fill(-1);
    }
    bool operator==(const SavedGame&) const = default;

    // The games of a file, by game type.
    using ByType = std::map<int, SavedGame>;
    static std::string encode(const ByType& games);
    // False (games untouched, a short reason) when the text is not whole and consistent: every
    // code, colour, mark, barrier and tray slot is checked, so a damaged file never reaches the
    // board.
    static bool decode(const std::string& text, ByType& games, std::string& reason);
};
