// The shared fixture: the real application on the headless host, the Java side checks.
#include "tests/support/AppFixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/GameApplication.h"
#include "common/GameCommon.h"
#include "common/JNIUtils.h"
#include "engine/io/FileUtils.h"
#include "engine/runtime/NotificationCenter.h"
#include "tools/jvmhost/JvmHost.h"

namespace bptest {

// Defined here, not in the header, because the header only forward-declares GameApplication and a
// unique_ptr needs the complete type to destroy it.
GameAppTest::GameAppTest() = default;

// TearDown has normally shut down already, and the call then returns at once because host_ is
// null.
GameAppTest::~GameAppTest() { shutDown(); }

jvmhost::JvmHost* GameAppTest::jvm() { return jvmhost::JvmHost::current(); }

// The order matters: host, stored values, Java side, observer, view, application, launch. Whatever
// the launch may read or trigger has to be in place before it runs.
void GameAppTest::boot(const BootOptions& options) {
    // A second boot in one test first takes down the running application, so two never overlap.
    shutDown();
    engine::HeadlessHost::Options hostOptions;
    hostOptions.resourceRoot = options.resourceRoot;
    hostOptions.writablePath = options.writablePath;
    hostOptions.clockStart = options.clockStart;
    hostOptions.randomSeed = options.randomSeed;
    hostOptions.drawing = options.drawing;
    host_ = std::make_unique<engine::HeadlessHost>(hostOptions);

    // The flag lives in the process-wide GameCommon; a test that ended in the background must
    // not leak it into the next one.
    GameCommon::getInstance()->setBackgroundFlag(false);

    // Written before the application exists, so its launch finds them as an earlier run's state.
    // The flush puts them in the file, where storedOnDisk looks.
    if (!options.store.empty()) {
        engine::UserDefault& store = engine::UserDefault::getInstance();
        for (const auto& [key, value] : options.store) {
            // get_if answers null for a type the value does not hold, so an int is stored as an
            // int and a bool as a bool, without conversion.
            if (const int* i = std::get_if<int>(&value)) store.setIntegerForKey(key, *i);
            if (const bool* b = std::get_if<bool>(&value)) store.setBoolForKey(key, *b);
        }
        store.flush();
    }

    if (jvmhost::JvmHost* java = jvm()) {
        if (options.javaReachable) {
            java->connectGame();
        } else {
            java->disconnectGame();
        }
        java->setRecording(true);
        java->forceLanguage(options.javaLanguage);
        java->setShareFolder(host_->getWritablePath());
        // The result is dropped on purpose: TearDown's search for WARNING and FATAL then covers
        // only what the JVM prints from here on.
        java->takeConsoleOutput();
    } else {
        JNIUtils::setJavaVM(nullptr);
    }

    languageChanges_ = 0;
    // Registered before the launch, so a language change posted during it counts too. The observer
    // is keyed by this, which is how shutDown removes it.
    engine::NotificationCenter::getInstance().addObserver(this, "languageHasChanged",
                                                          [this](engine::Ref*) { ++languageChanges_; });

    // One zero side is enough to skip the view: 1080 x 0 makes none.
    if (options.frameWidth > 0 && options.frameHeight > 0) host_->makeGLView(options.frameWidth, options.frameHeight);
    app_ = std::make_unique<GameApplication>();
    if (options.launch) host_->launch();
}

void GameAppTest::shutDown() {
    // host_ doubles as the mark of a booted fixture, so repeated calls do nothing.
    if (host_ == nullptr) return;
    // Goes first, so a notification posted while the host and application are destroyed no longer
    // reaches the counter.
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    host_.reset();
    app_.reset();
    GameCommon::getInstance()->setBackgroundFlag(false);
}

// The JVM outlives the test, so the forced language, the recording and a cut connection are undone
// here for the next one. The checks are EXPECT, not ASSERT, so a failure still lets the clean-up
// below run.
void GameAppTest::TearDown() {
    if (jvmhost::JvmHost* java = jvm()) {
        EXPECT_FALSE(java->clearPendingException()) << "a Java exception was left pending";
        const std::string console = java->takeConsoleOutput();
        EXPECT_EQ(console.find("WARNING"), std::string::npos) << "the JVM warned:\n" << console;
        EXPECT_EQ(console.find("FATAL"), std::string::npos) << "the JVM reported:\n" << console;
        java->clearForcedLanguage();
        java->setRecording(false);
        java->connectGame();
    }
    shutDown();
}

// Needs a boot first: before it, or after shutDown, there is no host to refer to. The same holds
// for app().
engine::HeadlessHost& GameAppTest::host() { return *host_; }

GameApplication& GameAppTest::app() { return *app_; }

std::vector<std::string> GameAppTest::takeJavaCalls() {
    jvmhost::JvmHost* java = jvm();
    return java != nullptr ? java->takeRecordedCalls() : std::vector<std::string>{};
}

// Takes every recorded call, so a following takeJavaCalls no longer has the ones dropped here.
std::vector<std::string> GameAppTest::takeJavaEvents() {
    std::vector<std::string> events;
    const std::string prefix = "logEvent ";
    for (const std::string& call : takeJavaCalls()) {
        // rfind from position 0 is a starts-with test: "logEvent start" gives "start".
        if (call.rfind(prefix, 0) == 0) events.push_back(call.substr(prefix.size()));
    }
    return events;
}

std::vector<std::string> GameAppTest::takeLog() { return host_->takeLog(); }

std::vector<std::string> GameAppTest::takeAudio() { return host_->takeAudio(); }

std::vector<std::string> GameAppTest::searchPaths() const { return engine::FileUtils::getInstance().getSearchPaths(); }

// Decodes the file afresh instead of asking the store in memory, so a value set but not yet
// flushed does not show.
std::optional<engine::UserDefault::Value> GameAppTest::storedOnDisk(const std::string& key) const {
    std::ifstream in(engine::UserDefault::getInstance().getFilePath(), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    std::map<std::string, engine::UserDefault::Value> values;
    if (!engine::UserDefault::decode(text.str(), values)) return std::nullopt;
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

// A key stored as a bool also gives nullopt: true is not read as 1.
std::optional<int> GameAppTest::storedIntOnDisk(const std::string& key) const {
    auto value = storedOnDisk(key);
    if (!value) return std::nullopt;
    if (const int* i = std::get_if<int>(&*value)) return *i;
    return std::nullopt;
}

std::optional<bool> GameAppTest::storedBoolOnDisk(const std::string& key) const {
    auto value = storedOnDisk(key);
    if (!value) return std::nullopt;
    if (const bool* b = std::get_if<bool>(&*value)) return *b;
    return std::nullopt;
}

std::string GameAppTest::writablePath() const { return host_->getWritablePath(); }

std::vector<std::string> GameAppTest::javaLogLines(const std::string& fileName) const {
    std::vector<std::string> lines;
    for (const std::string& line : readLines(engine::FileUtils::join(host_->getWritablePath(), fileName))) {
        // Only the first tab ends the time stamp: "10:00\ta\tb" gives "a\tb". A line without a tab
        // is kept whole.
        const std::size_t tab = line.find('\t');
        lines.push_back(tab == std::string::npos ? line : line.substr(tab + 1));
    }
    return lines;
}

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    // Blank lines stay as empty strings, and a last line without a newline still counts.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace bptest
