// The `state` report: one JSON object describing the running game as a test or a person
// reproducing a bug needs it (scene, modal layers, store, what was logged, heard and sent to
// the Java side since the last report, the board and tray, and every named node).
#pragma once

#include <nlohmann/json.hpp>

namespace runner {

class GameSession;

class StateReport {
public:
    // Takes the log, audio and Java calls collected since the last report.
    static nlohmann::ordered_json take(GameSession& session);
};

}  // namespace runner
