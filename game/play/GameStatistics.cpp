// The statistics file: one section per game type.
#include "play/GameStatistics.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <sstream>

#include "common/GameTypes.h"
#include "engine/base/Clock.h"
#include "engine/io/DurableFile.h"

namespace {

// Keeps the per-type numbers as plain text in one durable file, which this function names for both
// reading and writing. Recording a game loads the whole file, changes one type and writes
// everything back, so no copy stays in memory between games. encode and decode must agree word for
// word, since decode refuses whatever it does not recognise and load then starts from empty
// statistics.
engine::DurableFile& file() { return engine::DurableFile::inWritableFolder(GameStatistics::kFileName); }

std::string today() {
    const std::tm local = engine::WallClock::localTime();
    // Three ints of up to 11 characters, two dashes and the end mark need 36 bytes at most, so the
    // text is never cut.
    char date[48];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return date;
}

bool isDate(const std::string& text) {
    int y = 0, m = 0, d = 0;
    char extra = 0;
    // The trailing %c catches leftovers: 2024-01-1x has ten characters but yields four fields
    // instead of three and is refused. Days up to 31 pass in any month.
    return text.size() == 10 && std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &extra) == 3 && m >= 1 &&
           m <= 12 && d >= 1 && d <= 31;
}

}  // namespace

int TypeStatistics::average() const {
    if (played <= 0) return 0;
    // Adding half the divisor first rounds to nearest, halves upwards: a total of 7 over 2 games
    // gives (7 + 1) / 2 = 4, and 10 over 3 gives 11 / 3 = 3.
    return static_cast<int>((total + played / 2) / played);
}

// Two lines per type, such as "type 0 played 2 best 50 total 80" and then "recent" with date=score
// entries. A type without games still writes the bare word "recent", which decode requires.
std::string GameStatistics::encode() const {
    std::ostringstream out;
    for (std::size_t type = 0; type < types.size(); ++type) {
        const TypeStatistics& t = types[type];
        out << "type " << type << " played " << t.played << " best " << t.best << " total " << t.total << "\nrecent";
        for (const TypeStatistics::Score& s : t.recent) out << ' ' << s.date << '=' << s.score;
        out << '\n';
    }
    return out.str();
}

bool GameStatistics::decode(const std::string& text, GameStatistics& out, std::string& reason) {
    // Everything is read into this local and copied to out only at the very end, so a failure
    // halfway leaves the caller's statistics as they were.
    GameStatistics read;
    std::istringstream in(text);
    for (std::size_t type = 0; type < read.types.size(); ++type) {
        TypeStatistics& t = read.types[type];
        std::string line, w1, w2, w3, w4, word;
        std::size_t number = 0;
        if (!std::getline(in, line)) return reason = "cut short", false;
        std::istringstream header(line);
        if (!(header >> w1 >> number >> w2 >> t.played >> w3 >> t.best >> w4 >> t.total) || w1 != "type" ||
            number != type || w2 != "played" || w3 != "best" || w4 != "total" || (header >> word)) {
            return reason = "a bad header for type " + std::to_string(type), false;
        }
        if (!std::getline(in, line)) return reason = "cut short", false;
        std::istringstream scores(line);
        if (!(scores >> word) || word != "recent") return reason = "no recent scores", false;
        for (std::string entry; scores >> entry;) {
            const std::size_t eq = entry.find('=');
            TypeStatistics::Score s;
            s.date = entry.substr(0, eq);
            char extra = 0;
            // The check for a missing '=' must come first, since the later sscanf starts at eq +
            // 1. As with the date, %c refuses anything after the number.
            if (eq == std::string::npos || !isDate(s.date) ||
                std::sscanf(entry.c_str() + eq + 1, "%d%c", &s.score, &extra) != 1 || s.score < 0) {
                return reason = "a bad score", false;
            }
            t.recent.push_back(s);
        }
        // What the numbers must be to belong together.
        bool fits = t.played >= 0 && t.best >= 0 && t.total >= 0 && t.recent.size() <= kRecentCount &&
                    t.recent.size() <= static_cast<std::size_t>(t.played) &&
                    t.total <= static_cast<std::int64_t>(t.played) * t.best;
        // A best of 50 beside a kept score of 60 is refused. The kept scores are not summed
        // against total, which also covers games already dropped from the list.
        for (const TypeStatistics::Score& s : t.recent) fits = fits && s.score <= t.best;
        if (!fits) return reason = "numbers that do not add up for type " + std::to_string(type), false;
    }
    std::string rest;
    // Even an empty extra line counts as too much; the newline that ends the last section does
    // not.
    if (std::getline(in, rest)) return reason = "more than three types", false;
    out = read;
    return true;
}

GameStatistics GameStatistics::load() {
    GameStatistics stats;
    engine::DurableFile& kept = file();
    std::string payload, reason;
    // A file that gives no payload is not set aside here; only text that was read but failed
    // decode is.
    if (kept.read(payload) != engine::DurableFile::Read::Payload) return stats;
    if (!decode(payload, stats, reason)) {
        kept.setAside(reason);
        return GameStatistics();
    }
    return stats;
}

void GameStatistics::record(int type, int score) {
    if (!GameTypes::isValid(type)) return;
    GameStatistics stats = load();
    TypeStatistics& t = stats.types[static_cast<std::size_t>(type)];
    ++t.played;
    t.total += score;
    // Raising the best before writing keeps the file acceptable to decode: 2 games, best 50, total
    // 80 and a new 60 become 3, 60 and 140, within 3 x 60.
    if (score > t.best) t.best = score;
    t.recent.push_back({score, today()});
    // One removal is enough, as decode admits no more than kRecentCount. Played and total keep
    // counting, so the average covers all games, not just those listed.
    if (t.recent.size() > kRecentCount) t.recent.erase(t.recent.begin());
    file().write(stats.encode());
}
