// Carrying out script commands on the session.
#include "tools/runner/ScriptRunner.h"

#include <sys/stat.h>

#include <istream>
#include <ostream>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/io/UserDefault.h"
#include "engine/runtime/Event.h"
#include "tools/runner/AidCommands.h"
#include "tools/runner/GameSession.h"
#include "tools/runner/StateReport.h"

namespace runner {
namespace {

using Kind = ScriptCommand::Kind;

// Word for a kind as it appears in the reports. Both set kinds share one word because a script
// line spells them alike in the messages. The switch names each enumerator and has no default, so
// the "?" after it is reached only by a value outside the enum.
const char* nameOf(Kind kind) {
    switch (kind) {
        case Kind::Frame: return "frame";
        case Kind::Clock: return "clock";
        case Kind::Seed: return "seed";
        case Kind::Lang: return "lang";
        case Kind::SetInt:
        case Kind::SetBool: return "set";
        case Kind::Launch: return "launch";
        case Kind::Wait: return "wait";
        case Kind::Down: return "down";
        case Kind::Move: return "move";
        case Kind::Up: return "up";
        case Kind::Cancel: return "cancel";
        case Kind::Tap: return "tap";
        case Kind::Press: return "press";
        case Kind::Key: return "key";
        case Kind::Background: return "background";
        case Kind::Foreground: return "foreground";
        case Kind::Place: return "place";
        case Kind::Hold: return "hold";
        case Kind::Release: return "release";
        case Kind::Hint: return "hint";
        case Kind::Aids: return "aids";
        case Kind::State: return "state";
        case Kind::Shot: return "shot";
        case Kind::Resize: return "resize";
        case Kind::Fault: return "fault";
    }
    return "?";
}

// Commands that run frames or talk to the application, and so need it launched and alive.
bool needsRunningApp(Kind kind) {
    // Kinds that fall to the default skip the launched and ended checks in execute, so a new kind
    // that touches the running game has to be listed here. Frame, Launch and Shot are left out
    // because each makes its own check with its own rule.
    switch (kind) {
        case Kind::Wait:
        case Kind::Down:
        case Kind::Move:
        case Kind::Up:
        case Kind::Cancel:
        case Kind::Tap:
        case Kind::Press:
        case Kind::Key:
        case Kind::Background:
        case Kind::Foreground:
        case Kind::Resize:
        case Kind::Place:
        case Kind::Hold:
        case Kind::Release:
        case Kind::Hint: return true;
        default: return false;
    }
}

// What stands at a path that a screenshot must not replace (the picture goes to a side file that
// is renamed over the path, which would replace a link or a device node as well); null when the
// path holds a regular file or nothing.
const char* unreplaceable(const std::string& path) {
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it and see a regular target. Any
    // lstat failure, not just an absent file, gives null too, so a path in a folder that does not
    // exist passes here and is left to the write itself.
    if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return nullptr;
    if (S_ISLNK(st.st_mode)) return "a symbolic link";
    if (S_ISDIR(st.st_mode)) return "a directory";
    return "a special file";
}

}  // namespace

// The session and both streams are held by reference and must outlive the runner. The timeline
// setting is made on the session, so it stays on after the runner is gone.
ScriptRunner::ScriptRunner(GameSession& session, std::ostream& out, std::ostream& err)
    : session_(session), out_(out), err_(err) {
    // A script reads what happened between its reports in order; a bot or monkey run keeps none.
    session_.timeline().setKept(true);
}

int ScriptRunner::report(int status, int line, const std::string& what) {
    // Hands the status back unchanged so that a caller can report and leave in one statement. The
    // endl flushes, so the message is out before the run stops.
    err_ << "line " << line << ": " << what << std::endl;
    return status;
}

int ScriptRunner::run(std::istream& in) {
    std::string text;
    int lineNumber = 0;
    while (std::getline(in, text)) {
        // Counted before parsing, so blank lines and comments count too and the number matches the
        // line in the script.
        ++lineNumber;
        const ParsedLine parsed = ScriptParser::parseLine(text, lineNumber);
        if (!parsed.ok()) return report(kMalformed, lineNumber, parsed.error);
        if (!parsed.command) continue;
        const int status = execute(*parsed.command);
        // No message is added here, since execute has already written one for any status other
        // than kOk.
        if (status != kOk) return status;
    }
    return kOk;
}

int ScriptRunner::execute(const ScriptCommand& c) {
    const int line = c.line;
    if (needsRunningApp(c.kind)) {
        // A command before launch is a mistake in the script and stops it with status 2, while one
        // after the application has ended is skipped with kOk. This test comes first because
        // launched() stays true after the end.
        if (!session_.launched()) return report(kMalformed, line, std::string(nameOf(c.kind)) + " before launch");
        if (session_.ended()) {
            // An ended application takes no more input, as on a phone; the script goes on so that
            // a later `state` can show it, or a `launch` start the app again.
            err_ << "line " << line << ": the application has ended; " << nameOf(c.kind) << " not run" << std::endl;
            return kOk;
        }
    }
    engine::HeadlessHost& host = session_.host();
    // Reads two numbers without checking the count, so it may be called only for kinds that carry
    // x and y. Defining it here is harmless for the others, because nothing is read until the
    // call.
    const auto point = [&c] {
        return engine::Vec2(static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1]));
    };

    switch (c.kind) {
        case Kind::Frame:
            if (session_.launched()) return report(kMalformed, line, "frame after launch (the view is made at launch)");
            session_.makeFrame(static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1]));
            break;
        case Kind::Clock: engine::WallClock::setVirtual(c.numbers[0]); break;
        // The cast wraps a negative seed around 2^64, so -1 would become 18446744073709551615; the
        // same script number still gives the same seed.
        case Kind::Seed: engine::Random::seed(static_cast<std::uint64_t>(c.integer)); break;
        case Kind::Lang: session_.setLanguage(static_cast<int>(c.integer)); break;
        case Kind::SetInt:
            engine::UserDefault::getInstance().setIntegerForKey(c.key, static_cast<int>(c.integer));
            // Flushed after each set command, not left for the game to do, because a state report
            // shows the store's file beside the values in memory.
            engine::UserDefault::getInstance().flush();
            break;
        case Kind::SetBool:
            engine::UserDefault::getInstance().setBoolForKey(c.key, c.flag);
            engine::UserDefault::getInstance().flush();
            break;
        case Kind::Launch:
            // Both tests are needed: launched() alone would also refuse the relaunch of an
            // application that has ended.
            if (session_.launched() && !session_.ended())
                return report(kMalformed, line, "launch while the application runs");
            session_.launch();
            break;
        case Kind::Wait: host.advance(c.numbers[0]); break;
        case Kind::Down: host.touchDown(point()); break;
        case Kind::Move: host.touchMove(point()); break;
        case Kind::Up: host.touchUp(point()); break;
        case Kind::Cancel: host.touchCancel(point()); break;
        case Kind::Tap: host.tap(point()); break;
        case Kind::Press:
            // The only input command here that names its target instead of giving a point, so it
            // can fail when the node is not on screen; that stops the script with status 1.
            if (!session_.press(c.key))
                return report(kFailed, line, "no visible node named " + engine::quoteForLog(c.key));
            break;
        case Kind::Key: host.key(static_cast<engine::KeyCode>(c.integer)); break;
        case Kind::Background: host.enterBackground(); break;
        case Kind::Foreground: host.enterForeground(); break;
        case Kind::Place: {
            // The cast drops any fraction, so 2.9 would mean slot 2; row and column are cut the
            // same way below.
            const int slot = static_cast<int>(c.numbers[0]);
            // Tested before placing, so that a missing play screen and an empty tray slot give
            // different messages.
            if (!session_.playLayer()) return report(kFailed, line, "place needs the play screen");
            if (!session_.place(slot, static_cast<int>(c.numbers[1]), static_cast<int>(c.numbers[2]))) {
                return report(kFailed, line, "no piece in tray slot " + std::to_string(slot));
            }
            break;
        }
        case Kind::Hold: {
            const int slot = static_cast<int>(c.numbers[0]);
            if (!session_.playLayer()) return report(kFailed, line, "hold needs the play screen");
            // Takes the same slot, row and column as place but goes through AidCommands; a false
            // answer is reported as an empty slot.
            if (!AidCommands::hold(session_, slot, static_cast<int>(c.numbers[1]), static_cast<int>(c.numbers[2]))) {
                return report(kFailed, line, "no piece in tray slot " + std::to_string(slot));
            }
            break;
        }
        case Kind::Release:
            if (!AidCommands::release(session_)) return report(kFailed, line, "release needs a touch that is down");
            break;
        case Kind::Hint:
            if (!AidCommands::hint(session_)) return report(kFailed, line, "no hint to show");
            break;
        // Not among the kinds that need a running application, so it may stand before launch in a
        // script.
        case Kind::Aids: AidCommands::setAids(session_, c.flag); break;
        case Kind::State:
            // An indent of -1 puts the whole object on one line, so each state command yields one
            // line of output. Text stays UTF-8, and the replace handler turns invalid bytes into
            // U+FFFD where the default handler would throw.
            out_ << StateReport::take(session_).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                 << std::endl;
            break;
        case Kind::Resize:
            if (!host.resize(static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1]))) {
                return report(kFailed, line, "the view cannot be resized");
            }
            break;
        case Kind::Fault:
            // Allowed before launch, so a fault can already be in place when the application
            // starts.
            if (!session_.setJavaFault(c.key, c.text)) {
                return report(kFailed, line, "no Java side to give the fault " + c.text + " to " + c.key);
            }
            break;
        case Kind::Shot:
            // Only launch is required, not a live application, so a picture can still be asked for
            // after the application has ended.
            if (!session_.launched()) return report(kMalformed, line, "shot before launch");
            // Both paths are looked at before anything is written. For out.png these are out.png
            // and out.png.part, and a refusal names the path at fault and what stands there.
            if (const char* what = unreplaceable(c.key)) {
                return report(
                    kFailed, line,
                    "the screenshot " + c.key + " is " + what + "; shot replaces only a regular file or nothing");
            }
            // The side file the picture is written to first: a stale file there is replaced, but
            // a link would carry the picture elsewhere and a FIFO would wait for a reader.
            if (const char* what = unreplaceable(c.key + ".part")) {
                return report(kFailed, line,
                              "the screenshot's side file " + c.key + ".part is " + what +
                                  "; shot writes only through a regular file or nothing");
            }
            if (!host.saveScreenshot(c.key))
                return report(kFailed, line, "the screenshot " + c.key + " could not be written");
            break;
    }
    return kOk;
}

}  // namespace runner
