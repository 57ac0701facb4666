// The player's statistics per game type: games played, the best and the average score, and the
// last hundred scores with their dates, kept in "statistics" in the data folder (durable as the
// store is). A game counts when it ends, with the player features on.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TypeStatistics {
    struct Score {
        int score = 0;
        std::string date;  // YYYY-MM-DD, local time
        bool operator==(const Score&) const = default;
    };
    int played = 0;
    int best = 0;
    std::int64_t total = 0;
    std::vector<Score> recent;  // oldest first, at most kRecentCount

    // The mean score of the games played, rounded to the nearest whole point; 0 before any.
    int average() const;
    bool operator==(const TypeStatistics&) const = default;
};

class GameStatistics {
public:
    static constexpr const char* kFileName = "statistics";
    static constexpr std::size_t kRecentCount = 100;

    std::array<TypeStatistics, 3> types;

    // What the data folder holds; empty statistics when there is no file or it is damaged (set
    // aside with one log line).
    static GameStatistics load();
    // Counts an ended game of that type (0 to 2) on the wall clock's date and writes the file.
    static void record(int type, int score);

    std::string encode() const;
    // False (out untouched, a short reason) unless the text is whole and consistent.
    static bool decode(const std::string& text, GameStatistics& out, std::string& reason);
};
