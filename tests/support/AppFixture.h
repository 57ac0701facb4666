// The shared fixture of the game's tests: the real GameApplication booted on the headless host,
// with the embedded JVM's Java side when the test executable runs one, or with no Java side.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/host/HeadlessHost.h"
#include "engine/io/UserDefault.h"
#include "tests/support/TempFolder.h"

class GameApplication;

namespace jvmhost {
class JvmHost;
}

namespace bptest {

struct BootOptions {
    // The view the host makes before launch; 0 x 0 lets the application make its own.
    float frameWidth = 1080;
    float frameHeight = 1920;
    // The store's folder; empty: a fresh temporary one (removed at the end).
    std::string writablePath;
    // Values written and flushed into the store before launch (an earlier run's state).
    std::map<std::string, engine::UserDefault::Value> store;
    // What the Java side reports as the device language (when a JVM runs).
    int javaLanguage = 0;
    // False: the game cannot reach the Java side (as if no JVM), though the JVM runs on.
    bool javaReachable = true;
    // False: stop after making the host, the view and the application.
    bool launch = true;
    double clockStart = 1767225600;  // 2026-01-01 00:00:00 UTC
    std::uint64_t randomSeed = 1;
    bool drawing = false;
    // The resource tree; empty: the build's own.
    std::string resourceRoot;
};

// Boots and tears down one application per boot(); a test may shut down and boot again (a
// relaunch with the same writable folder). With a JVM, every test starts with the Java side's
// recording on and empty, and ends checking that no Java exception is pending and that the JVM
// printed no warning (-Xcheck:jni).
class GameAppTest : public ::testing::Test {
protected:
    GameAppTest();
    ~GameAppTest() override;
    void TearDown() override;

    void boot(const BootOptions& options = {});
    // Destroys the application and the host (the writable folder stays when it was given).
    void shutDown();

    engine::HeadlessHost& host();
    GameApplication& app();
    bool booted() const { return host_ != nullptr; }

    // The process's JVM host, or null when this executable runs none.
    static jvmhost::JvmHost* jvm();
    // Calls the Java side recorded since the last take (empty without a JVM).
    std::vector<std::string> takeJavaCalls();
    // The names of the analytics events among them, in order (the other calls are dropped).
    std::vector<std::string> takeJavaEvents();
    // The debug log since the last take (the host's capture).
    std::vector<std::string> takeLog();
    std::vector<std::string> takeAudio();

    // "languageHasChanged" notifications posted since boot.
    int languageChangeCount() const { return languageChanges_; }
    std::vector<std::string> searchPaths() const;

    // A key as the store's file holds it now (what a killed process would keep); nullopt when
    // absent or when the file cannot be read.
    std::optional<engine::UserDefault::Value> storedOnDisk(const std::string& key) const;
    std::optional<int> storedIntOnDisk(const std::string& key) const;
    std::optional<bool> storedBoolOnDisk(const std::string& key) const;

    // Lines of a log file the Java side keeps in the writable folder, each without its time
    // stamp ("analytics.log", "commands.log").
    std::vector<std::string> javaLogLines(const std::string& fileName) const;
    std::string writablePath() const;

private:
    std::unique_ptr<engine::HeadlessHost> host_;
    std::unique_ptr<GameApplication> app_;
    int languageChanges_ = 0;
};

// Lines of a text file (empty when it cannot be read).
std::vector<std::string> readLines(const std::string& path);

}  // namespace bptest
