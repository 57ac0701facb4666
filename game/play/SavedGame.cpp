// The text of the games in progress: one section per game type, each line one field.
#include "play/SavedGame.h"

#include <cstdio>
#include <set>
#include <sstream>

#include "common/GameTypes.h"
#include "core/BoardModel.h"
#include "core/SquareCatalogue.h"

namespace {

// Turns a map of games into lines of text and reads that text back. Encoding writes the fields of
// a section in a fixed order and decoding expects the same order, so a change on one side needs
// its match on the other. Decoding fills a fresh value line by line, then checks its fields
// against each other, and hands the games over once every section has passed; one bad section
// refuses the whole text.
constexpr int kMaxScore = 1000000000;
// A mark's index here is the eraser kind, for writing and for reading, so reordering the
// characters would change what texts already saved mean.
constexpr const char* kEraserMarks = "rc+";  // row, column, cross

// Colour 2 on a filled cell gives 'c'; a filled cell without a valid piece type gives '#', which
// reads back as filled with colour -1.
char boardChar(const SavedGame& game, std::size_t p) {
    if (game.codes[p] == -1) return 'x';
    if (game.codes[p] == 0) return '.';
    return SquareCatalogue::isValidType(game.colours[p]) ? static_cast<char>('a' + game.colours[p]) : '#';
}

bool readBoard(const std::string& text, SavedGame& game) {
    if (text.size() != 100) return false;
    for (std::size_t p = 0; p < 100; ++p) {
        const char c = text[p];
        // Cleared first, so that a cell keeps a colour only when its character is a letter: 'c'
        // gives code 1 and colour 2.
        game.colours[p] = -1;
        if (c == '.') {
            game.codes[p] = 0;
        } else if (c == 'x') {
            game.codes[p] = -1;
        } else if (c == '#') {
            game.codes[p] = 1;
        } else if (c >= 'a' && c < 'a' + SquareCatalogue::kTypeCount) {
            game.codes[p] = 1;
            game.colours[p] = static_cast<std::int8_t>(c - 'a');
        } else {
            return false;
        }
    }
    return true;
}

bool readErasers(const std::string& text, SavedGame& game) {
    if (text.size() != 100) return false;
    const std::string marks = kEraserMarks;
    for (std::size_t p = 0; p < 100; ++p) {
        if (text[p] == '.') {
            game.erasers[p] = -1;
            continue;
        }
        const std::size_t kind = marks.find(text[p]);
        if (kind == std::string::npos) return false;
        game.erasers[p] = static_cast<std::int8_t>(kind);
    }
    return true;
}

// What a game must be to be put on a board: barriers only in Difficult, exactly three and where
// the board has them; eraser marks only in Funny; one to three pieces on distinct slots.
bool consistent(const SavedGame& game, std::string& reason) {
    int barrierCodes = 0, marks = 0;
    for (std::size_t p = 0; p < 100; ++p) {
        if (game.codes[p] == -1) ++barrierCodes;
        if (game.erasers[p] != -1) ++marks;
    }
    if (game.type == BoardModel::kDifficult) {
        std::set<int> distinct(game.barriers.begin(), game.barriers.end());
        // The comma expression sets the reason and then returns false. Three barrier codes and
        // three distinct positions, each checked below to hold a barrier code, mean that the list
        // and the board name the same cells; positions 5, 5, 40 fail here with two distinct
        // values.
        if (barrierCodes != 3 || distinct.size() != 3) return reason = "barriers do not add up", false;
        for (int p : game.barriers) {
            if (p < 0 || p >= 100 || game.codes[static_cast<std::size_t>(p)] != -1)
                return reason = "a barrier is not on the board", false;
        }
    } else if (barrierCodes != 0 || game.barriersDue) {
        return reason = "barriers outside Difficult", false;
    }
    if (marks != 0 && game.type != BoardModel::kFunny) return reason = "erasers outside Funny", false;
    if (game.tray.empty() || game.tray.size() > 3) return reason = "no tray", false;
    std::set<int> slots;
    for (const auto& [slot, type] : game.tray) {
        // The insert reports false for a slot already seen, which refuses two pieces on one slot.
        if (slot < 0 || slot > 2 || !slots.insert(slot).second || !SquareCatalogue::isValidType(type))
            return reason = "a bad tray piece", false;
    }
    return true;
}

}  // namespace

std::string SavedGame::encode(const ByType& games) {
    std::ostringstream out;
    // The map goes through the types in ascending order, so equal maps give equal text. The header
    // takes the map's key, not the game's own type field, so the two must agree for a game to come
    // back equal.
    for (const auto& [type, game] : games) {
        std::string board(100, '.'), erasers(100, '.');
        for (std::size_t p = 0; p < 100; ++p) {
            board[p] = boardChar(game, p);
            if (game.erasers[p] >= 0 && game.erasers[p] <= 2) erasers[p] = kEraserMarks[game.erasers[p]];
        }
        out << "game " << type << "\nscore " << game.score << "\nbarriersDue " << (game.barriersDue ? 1 : 0)
            << "\nboard " << board << "\nerasers " << erasers << "\nbarriers";
        // All three positions are written for every game type, since decoding asks for three
        // numbers even where there are no barriers.
        for (int p : game.barriers) out << ' ' << p;
        out << "\ntray";
        for (const auto& [slot, piece] : game.tray) out << ' ' << slot << ':' << piece;
        out << "\nend\n";
    }
    return out.str();
}

// Text without any line is accepted and gives an empty map, while a blank line between sections
// fails as a bad header.
bool SavedGame::decode(const std::string& text, ByType& games, std::string& reason) {
    ByType read;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        SavedGame game;
        std::istringstream header(line);
        std::string word;
        if (!(header >> word >> game.type) || word != "game" || !GameTypes::isValid(game.type) ||
            read.count(game.type)) {
            return reason = "a bad section header", false;
        }
        // Takes the next line, checks its first word against the expected name and leaves the
        // stream just after it, ready for the values. A missing, reordered or misnamed line gives
        // false.
        const auto field = [&](const char* name, std::istringstream& values) {
            std::string key;
            if (!std::getline(in, line)) return false;
            values = std::istringstream(line);
            return static_cast<bool>(values >> key) && key == name;
        };
        std::istringstream v;
        int due = 0;
        std::string board, erasers;
        if (!field("score", v) || !(v >> game.score) || game.score < 0 || game.score > kMaxScore)
            return reason = "a bad score", false;
        if (!field("barriersDue", v) || !(v >> due) || (due != 0 && due != 1)) return reason = "a bad flag", false;
        game.barriersDue = due == 1;
        if (!field("board", v) || !(v >> board) || !readBoard(board, game)) return reason = "a bad board", false;
        if (!field("erasers", v) || !(v >> erasers) || !readErasers(erasers, game))
            return reason = "bad eraser marks", false;
        if (!field("barriers", v)) return reason = "no barriers line", false;
        for (int& p : game.barriers) {
            if (!(v >> p)) return reason = "bad barriers", false;
        }
        if (!field("tray", v)) return reason = "no tray line", false;
        for (std::string piece; v >> piece;) {
            int slot = -1, type = -1;
            char colon = 0, extra = 0;
            // Exactly three conversions must succeed: "1:7" gives 3, while "1:7x" also fills the
            // extra character, gives 4 and is refused. A tray line without pieces passes this loop
            // and is refused by the consistency check.
            if (std::sscanf(piece.c_str(), "%d%c%d%c", &slot, &colon, &type, &extra) != 3 || colon != ':')
                return reason = "a bad tray piece", false;
            game.tray.emplace_back(slot, type);
        }
        if (!std::getline(in, line) || line != "end") return reason = "a section without its end", false;
        if (!consistent(game, reason)) return false;
        read[game.type] = game;
    }
    // The caller's map changes here and nowhere earlier, so each failing return above leaves it as
    // it was.
    games.swap(read);
    return true;
}
