// The session: host and application lifetimes, the embedded Java side, and piece drags.
#include "tools/runner/GameSession.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "app/AppEntry.h"
#include "app/GameApplication.h"
#include "common/GameCommon.h"
#include "common/JNIUtils.h"
#include "core/ContentView.h"
#include "core/Square.h"
#include "core/SquareSourceBar.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"
#include "engine/render/text/FontCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "play/GameViewScene.h"
#include "play/PlayerAids.h"
#include "tools/jvmhost/JvmHost.h"
#include "tools/runner/SceneInspector.h"

namespace runner {
namespace {

// Where a run's own store goes: a memory-backed folder when the machine has one. Every score the
// game stores is flushed durably (written and synced), and a bot or monkey run makes
// thousands of them: on a disk that is most of a run's time and wear, and a scratch store has
// nothing to keep.
std::filesystem::path scratchBase() {
    std::error_code error;
    std::filesystem::path shm("/dev/shm");
    if (std::filesystem::is_directory(shm, error) && ::access(shm.c_str(), W_OK) == 0) return shm;
    return std::filesystem::temp_directory_path(error);
}

}  // namespace

GameSession::GameSession(Options options) : options_(std::move(options)) {
    // A headless run shows the plain play screen until a script asks for the aids.
    PlayerAids::setOnByDefault(false);
    if (options_.dataFolder.empty()) {
        std::string pattern = (scratchBase() / "blockpuzzle-run-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            folder_ = pattern + "/";
            ownsFolder_ = true;
        } else {
            std::fprintf(stderr, "blockpuzzle-run: cannot make a temporary folder from %s\n", pattern.c_str());
        }
    } else {
        folder_ = options_.dataFolder;
        std::error_code ignored;
        std::filesystem::create_directories(folder_, ignored);
        if (folder_.back() != '/') folder_ += '/';
    }

    if (!options_.timelineFile.empty()) {
        timelineFile_.open(options_.timelineFile);
        if (timelineFile_) {
            timeline_.echoTo(&timelineFile_);
        } else {
            std::fprintf(stderr, "blockpuzzle-run: cannot write the timeline to %s\n", options_.timelineFile.c_str());
        }
    }
    if (options_.java) {
        const std::string jar = jvmhost::JvmHost::defaultClassPath();
        if (!std::filesystem::exists(jar)) {
            std::fprintf(stderr, "blockpuzzle-run: the Java side %s is not built; its calls will find no class\n",
                         jar.c_str());
        }
        jvmhost::JvmHost::Options jvmOptions;
        jvmOptions.echoConsole = true;
        if (jvmhost::JvmHost* jvm = jvmhost::JvmHost::start(jvmOptions)) {
            javaRunning_ = true;
            // The forced language of an earlier session in this process must not leak in.
            jvm->clearForcedLanguage();
        } else {
            std::fprintf(stderr, "blockpuzzle-run: no JVM; running with no Java side\n");
        }
    }
    makeHost();
}

GameSession::~GameSession() {
    destroyHost();
    timeline_.echoTo(nullptr);
    engine::setDebugLogMuted(false);
    // The font cache lives for the process; closing its faces here lets a leak check of a whole
    // run see only what the game itself failed to free.
    engine::FontCache::getInstance().clear();
    if (jvmhost::JvmHost* jvm = jvmhost::JvmHost::current()) {
        jvm->setRecording(false);
        jvm->clearForcedLanguage();
        // Faults a script injected must not reach the next session in this process.
        jvm->clearFaults();
    }
    if (ownsFolder_) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

void GameSession::makeHost() {
    engine::HeadlessHost::Options hostOptions;
    hostOptions.writablePath = folder_;
    hostOptions.clockStart = options_.clockStart;
    hostOptions.randomSeed = options_.seed;
    hostOptions.drawing = options_.drawing;
    hostOptions.echoLog = options_.echoLog;
    hostOptions.resourceRoot = options_.resources;
    host_ = std::make_unique<engine::HeadlessHost>(hostOptions);
    observeForTimeline();
    // The flag lives in the process-wide GameCommon; a run that ended in the background must
    // not leave it set for the next one.
    GameCommon::getInstance()->setBackgroundFlag(false);

    jvmhost::JvmHost* jvm = javaRunning_ ? jvmhost::JvmHost::current() : nullptr;
    if (jvm) {
        jvm->connectGame();
        jvm->setRecording(keepingRecords_);
        jvm->setShareFolder(host_->getWritablePath());
        jvm->takeConsoleOutput();
    } else {
        JNIUtils::setJavaVM(nullptr);
    }
    host_->setKeepingLog(keepingRecords_);
    makeOnlyWatchedRecords();
    if (frameWidth_ > 0) host_->makeGLView(frameWidth_, frameHeight_);
}

void GameSession::observeForTimeline() {
    // The host keeps its own record of the log; the timeline sees each line as it comes too.
    // The host puts the sink it found back when it goes. A run that keeps no timeline (the bot,
    // the monkey) makes no entry text at all.
    hostLogSink_ = engine::getDebugLogSink();
    engine::setDebugLogSink([this](const std::string& line) {
        if (hostLogSink_) hostLogSink_(line);
        if (timeline_.wanted()) timeline_.record(virtualTime(), "log", line);
    });
    hostSystemLogSink_ = engine::getSystemLogSink();
    engine::setSystemLogSink([this](const std::string& tag, const std::string& line) {
        if (hostSystemLogSink_) hostSystemLogSink_(tag, line);
        if (timeline_.wanted()) timeline_.record(virtualTime(), "system", tag + ": " + line);
    });
    if (engine::RecordingAudioBackend* audio = host_->audioRecord()) {
        audio->setCallObserver([this](const std::string& call) {
            if (timeline_.wanted()) timeline_.record(virtualTime(), "audio", call);
        });
    }
    JNIUtils::setCallObserver([this](const std::string& call) {
        if (timeline_.wanted()) timeline_.record(virtualTime(), "java", describeJavaCall(call));
    });
}

void GameSession::keepNoRecords() {
    keepingRecords_ = false;
    host_->setKeepingLog(false);
    if (jvmhost::JvmHost* jvm = javaRunning_ ? jvmhost::JvmHost::current() : nullptr) jvm->setRecording(false);
    makeOnlyWatchedRecords();
}

void GameSession::makeOnlyWatchedRecords() {
    // Log lines and audio lines nobody keeps, writes out or echoes are not made at all.
    const bool watched = keepingRecords_ || timeline_.wanted();
    if (engine::RecordingAudioBackend* audio = host_->audioRecord()) audio->setRecording(watched);
    engine::setDebugLogMuted(!watched && !options_.echoLog);
}

void GameSession::destroyHost() {
    if (!host_) return;
    earlierTime_ += host_->getVirtualTime();
    // The next host goes on from this moment, as a phone's clock would.
    options_.clockStart = engine::WallClock::now();
    ++options_.seed;
    JNIUtils::setCallObserver(nullptr);
    host_.reset();
    AppEntry::stopApplication();
    app_ = nullptr;
    GameCommon::getInstance()->setBackgroundFlag(false);
}

void GameSession::makeFrame(float width, float height) {
    frameWidth_ = width;
    frameHeight_ = height;
    host_->makeGLView(width, height);
}

void GameSession::launch() {
    if (launched_) {
        destroyHost();
        makeHost();
    }
    launched_ = true;
    // As a phone starts the process: the library's entry point writes its line and makes the
    // application, whose end of launching follows.
    app_ = AppEntry::startApplication();
    host_->launch();
}

bool GameSession::ended() const {
    engine::Director* director = engine::Director::getInstanceIfExists();
    return launched_ && director && director->hasEnded();
}

engine::Node* GameSession::runningScene() const {
    engine::Director* director = engine::Director::getInstanceIfExists();
    return director ? director->getRunningScene() : nullptr;
}

GameViewScene* GameSession::playLayer() const {
    engine::Node* scene = runningScene();
    return scene ? dynamic_cast<GameViewScene*>(scene->getChildByTag(SceneInspector::kPlayLayerTag)) : nullptr;
}

engine::Node* GameSession::menuLayer() const {
    engine::Node* scene = runningScene();
    return scene ? scene->getChildByTag(SceneInspector::kMenuLayerTag) : nullptr;
}

void GameSession::setLanguage(int code) {
    if (jvmhost::JvmHost* jvm = javaRunning_ ? jvmhost::JvmHost::current() : nullptr) jvm->forceLanguage(code);
}

std::string GameSession::describeJavaCall(const std::string& call) {
    // The Java side records calls by their method names; the report speaks of what they mean.
    static const std::pair<const char*, const char*> kNames[] = {
        {"onJniCall ", "command "},
        {"logEvent ", "event "},
        {"share ", "share "},
        {"getLocalizationString ", "text "},
        {"getCurrentLanguage", "language"},
        {"getActivity", "activity"},
    };
    for (const auto& [from, to] : kNames) {
        const std::string prefix(from);
        if (call.rfind(prefix, 0) == 0) return std::string(to) + call.substr(prefix.size());
    }
    return call;
}

std::vector<std::string> GameSession::takeJavaCalls() {
    std::vector<std::string> out;
    jvmhost::JvmHost* jvm = javaRunning_ ? jvmhost::JvmHost::current() : nullptr;
    if (!jvm) return out;
    for (const std::string& call : jvm->takeRecordedCalls()) out.push_back(describeJavaCall(call));
    return out;
}

bool GameSession::setJavaFault(const std::string& method, const std::string& fault) {
    jvmhost::JvmHost* jvm = javaRunning_ ? jvmhost::JvmHost::current() : nullptr;
    return jvm && jvm->setFault(method, fault);
}

std::string GameSession::storeFilePath() const { return folder_ + engine::UserDefault::kFileName; }

bool GameSession::press(const std::string& name) {
    engine::Vec2 at;
    if (!pressPoint(name, at)) return false;
    host_->tap(at);
    return true;
}

bool GameSession::pressPoint(const std::string& name, engine::Vec2& at) const {
    engine::Node* node = SceneInspector::topVisibleNamed(runningScene(), name);
    if (!node) node = SceneInspector::topVisibleWithCallback(runningScene(), name);
    if (!node) return false;
    at = SceneInspector::centreInWorld(node);
    return true;
}

bool GameSession::placeTouches(int slot, int row, int col, engine::Vec2& down, engine::Vec2& up) const {
    GameViewScene* play = playLayer();
    return play && play->touchesToPlace(slot, row, col, down, up);
}

bool GameSession::place(int slot, int row, int col) {
    engine::Vec2 down, up;
    if (!placeTouches(slot, row, col, down, up)) return false;
    host_->touchDown(down);
    host_->touchMove(up);
    host_->touchUp(up);
    return true;
}

double GameSession::virtualTime() const { return earlierTime_ + (host_ ? host_->getVirtualTime() : 0); }

}  // namespace runner
