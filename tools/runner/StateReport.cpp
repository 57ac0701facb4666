// Building the `state` object from the session, the running tree and the play screen's model.
#include "tools/runner/StateReport.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <variant>

#include "core/Cell.h"
#include "core/ContentView.h"
#include "core/Square.h"
#include "core/SquareSourceBar.h"
#include "engine/io/DurableFile.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/GLView.h"
#include "engine/ui/Text.h"
#include "play/GameStatistics.h"
#include "play/GameViewScene.h"
#include "tools/runner/AidCommands.h"
#include "tools/runner/GameSession.h"
#include "tools/runner/SceneInspector.h"

namespace runner {
namespace {

// Whole frames of 1/40 s add up with float noise; microseconds are plenty.
double tidyTime(double seconds) { return std::round(seconds * 1e6) / 1e6; }

// Shared by the values in memory and those read from the file, so the two parts of the report have
// the same form and can be compared key by key.
nlohmann::ordered_json storeValues(const std::map<std::string, engine::UserDefault::Value>& values) {
    // The store's keys are unique and already in order: appended as they come, not looked up
    // one by one in the ordered object (which would take time in the square of their number).
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // ordered_json keeps its object as a vector of pairs with a searching emplace on top. The cast
    // reaches the plain vector, whose emplace_back does no search and so would let a duplicate key
    // through; the map's unique keys rule that out.
    auto& entries =
        static_cast<nlohmann::ordered_json::object_t::Container&>(out.get_ref<nlohmann::ordered_json::object_t&>());
    entries.reserve(values.size());
    for (const auto& [key, value] : values) {
        // get_if gives null for the alternative not held, so at most one of these two lines adds
        // an entry. A value of some other type would be left out of the report.
        if (const int* i = std::get_if<int>(&value)) entries.emplace_back(key, *i);
        if (const bool* b = std::get_if<bool>(&value)) entries.emplace_back(key, *b);
    }
    return out;
}

// The values the store's file holds (what a relaunch would read); null with no file, the text
// "unreadable" for one that does not parse.
nlohmann::ordered_json storeOnDisk(const std::string& path) {
    // Binary mode hands the bytes to decode exactly as they are on disk.
    std::ifstream in(path, std::ios::binary);
    // Any file that cannot be opened counts as no file. An empty one does open, and decode then
    // gets an empty string to judge.
    if (!in) return nullptr;
    std::ostringstream text;
    text << in.rdbuf();
    std::map<std::string, engine::UserDefault::Value> values;
    if (!engine::UserDefault::decode(text.str(), values)) return "unreadable";
    return storeValues(values);
}

// The statistics file as it is on disk (games played, best, average and recent scores per game
// type); null with no file, "unreadable" for one that does not read.
nlohmann::ordered_json statisticsOnDisk(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string payload, reason;
    GameStatistics stats;
    // Two layers: DurableFile::decode takes the payload out of the file's bytes, then
    // GameStatistics::decode reads that payload. The || skips the second when the first fails. The
    // reason text is not reported.
    if (!engine::DurableFile::decode(GameStatistics::kFileName, bytes.str(), payload, reason) ||
        !GameStatistics::decode(payload, stats, reason)) {
        return "unreadable";
    }
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // Indexed by position in stats.types, so it needs a name for each type, in the same order.
    const char* names[] = {"normal", "difficult", "funny"};
    for (std::size_t type = 0; type < stats.types.size(); ++type) {
        const TypeStatistics& t = stats.types[type];
        nlohmann::ordered_json recent = nlohmann::ordered_json::array();
        for (const TypeStatistics::Score& s : t.recent) recent.push_back({{"score", s.score}, {"date", s.date}});
        out[names[type]] = {{"played", t.played}, {"best", t.best}, {"average", t.average()}, {"recent", recent}};
    }
    return out;
}

}  // namespace

// Works at any stage of a run: before launch the scene is null and the play fields are absent.
// Keys come out in the order they are assigned here, as ordered_json keeps insertion order. Taking
// a report changes the session, because the collected entries are handed over and not copied.
nlohmann::ordered_json StateReport::take(GameSession& session) {
    nlohmann::ordered_json state;
    state["time"] = tidyTime(session.virtualTime());
    engine::Node* scene = session.launched() ? session.runningScene() : nullptr;
    state["scene"] = SceneInspector::sceneName(scene);
    state["layers"] = SceneInspector::modalLayers(scene);
    state["ended"] = session.ended();
    // Stays null while there is no director or no GL view, so the key is present either way.
    nlohmann::ordered_json view = nullptr;
    if (engine::Director* director = engine::Director::getInstanceIfExists()) {
        if (const engine::GLView* glView = director->getOpenGLView()) {
            const engine::Size frame = glView->getFrameSize(), visible = glView->getVisibleSize();
            // The nested braces make an object of two arrays: a 720 by 1280 frame gives "frame":
            // [720.0, 1280.0].
            view = {{"frame", {frame.width, frame.height}}, {"visible", {visible.width, visible.height}}};
        }
    }
    state["view"] = view;

    state["store"] = storeValues(engine::UserDefault::getInstance().values());
    // Read afresh from disk for each report. A difference from "store" shows values that are set
    // in memory but not in the file.
    state["storeFile"] = storeOnDisk(session.storeFilePath());
    state["statistics"] = statisticsOnDisk(engine::FileUtils::join(session.dataFolder(), GameStatistics::kFileName));
    state["log"] = session.host().takeLog();
    state["audio"] = session.host().takeAudio();
    state["java"] = session.takeJavaCalls();
    state["systemLog"] = session.host().takeSystemLog();
    nlohmann::ordered_json timeline = nlohmann::ordered_json::array();
    // The timeline is emptied as well, and it has entries to give only while keeping is on, which
    // ScriptRunner's constructor sees to.
    for (const Timeline::Entry& e : session.timeline().take()) {
        timeline.push_back({{"time", tidyTime(e.time)}, {"kind", e.kind}, {"text", e.text}});
    }
    state["timeline"] = timeline;

    // Everything in this block is left out, not set to null, when there is no play screen. A play
    // screen without a board still reports its tray and scores.
    if (GameViewScene* play = session.playLayer()) {
        if (const ContentView* board = play->board()) {
            nlohmann::ordered_json codes = nlohmann::ordered_json::array();
            nlohmann::ordered_json erasers = nlohmann::ordered_json::array();
            nlohmann::ordered_json barriers = nlohmann::ordered_json::array();
            nlohmann::ordered_json pictures = nlohmann::ordered_json::array();
            nlohmann::ordered_json overlays = nlohmann::ordered_json::array();
            // Positions run row by row over ten rows of ten: position 37 is row 3, column 7, from
            // 37 / 10 and 37 % 10.
            for (int position = 0; position < 100; ++position) {
                const int code = board->model().contentArray()[static_cast<std::size_t>(position)];
                codes.push_back(code);
                // A barrier is a code of -1; it stays in codes as well, so that list keeps its 100
                // entries.
                if (code == -1) barriers.push_back(position);
                // Only cells with an eraser are listed, each as a pair of position and eraser, so
                // the index in this list says nothing about the cell.
                if (board->model().hasEraser(position))
                    erasers.push_back({position, board->model().eraserAt(position)});
                const Cell* cell = board->getCellAtRowAndCol(position / 10, position % 10);
                // A missing cell or picture adds an empty text instead of nothing, so the index in
                // pictures and overlays is the board position.
                pictures.push_back(cell && cell->clipImage ? cell->clipImage->getFileName() : "");
                overlays.push_back(cell && cell->effectImage ? cell->effectImage->getFileName() : "");
            }
            state["board"] = {{"codes", codes},
                              {"erasers", erasers},
                              {"barriers", barriers},
                              {"pictures", pictures},
                              {"overlays", overlays}};
        }
        nlohmann::ordered_json tray = nlohmann::ordered_json::array();
        nlohmann::ordered_json trayPictures = nlohmann::ordered_json::array();
        if (play->tray()) {
            for (const auto& piece : play->tray()->squares) {
                // tray and trayPictures grow together, so the same index in both means the same
                // piece. With no tray both stay empty arrays.
                tray.push_back(piece->type);
                nlohmann::ordered_json cells = nlohmann::ordered_json::array();
                for (const engine::Node* child : piece->getChildren()) {
                    const auto* cell = dynamic_cast<const Cell*>(child);
                    // Children that are not cells are skipped, while a cell without a picture
                    // still adds an empty text, so the length is the piece's number of cells.
                    if (cell) cells.push_back(cell->clipImage ? cell->clipImage->getFileName() : "");
                }
                trayPictures.push_back(cells);
            }
        }
        state["tray"] = tray;
        state["trayPictures"] = trayPictures;
        state["held"] = play->heldSlot();
        if (nlohmann::ordered_json preview = AidCommands::previewField(session); !preview.is_null())
            state["preview"] = preview;
        bool hintPresent = false;
        // Presence is told by the flag and not by the value, so a hint that is present but null
        // would still be reported. The call in the initializer sets the flag before the condition
        // reads it.
        if (nlohmann::ordered_json hint = AidCommands::hintField(session, hintPresent); hintPresent)
            state["hint"] = hint;
        state["scoreText"] = play->scoreLabel() ? play->scoreLabel()->getString() : "";
        state["bestScoreText"] = play->bestScoreLabel() ? play->bestScoreLabel()->getString() : "";
    }
    // Built from the same scene pointer as above, null before launch, so the inspector has to
    // accept null.
    const SceneInspector inspector(scene);
    state["nodes"] = inspector.describeNamedNodes();
    state["repeats"] = inspector.describeRepeatedNames();
    return state;
}

}  // namespace runner
