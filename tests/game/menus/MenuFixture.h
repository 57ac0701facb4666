// Fixture of the menu tests: the real application launched on the headless host (its first scene
// is the main menu), with helpers to find the menu, the play screen and their layers, to tap
// nodes where they are drawn and to change the device language the way a return to the
// foreground does.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/io/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "menus/AlertView.h"
#include "menus/HelloWorld.h"
#include "menus/SettingLayer.h"
#include "play/PauseScene.h"
#include "tests/game/play/PlayFixture.h"

struct MenuOptions {
    float frameWidth = 1080;
    float frameHeight = 1920;
    // False: the store holds the first-run mark of an earlier run.
    bool firstRun = false;
    // Values of an earlier run, written before launch.
    std::map<std::string, engine::UserDefault::Value> store;
    // What the Java side reports as the device language.
    int javaLanguage = 0;
    double clockStart = 1767225600;  // 2026-01-01 00:00:00 UTC
};

class MenuTest : public PlayTest {
protected:
    // Launches the application (start-up runs the main menu) and runs one frame. The log, the
    // sounds and the Java calls so far are taken and kept as the launch's.
    void startMenu(const MenuOptions& options = {});
    const std::vector<std::string>& launchLog() const { return launchLog_; }
    const std::vector<std::string>& launchAudio() const { return launchAudio_; }
    const std::vector<std::string>& launchJavaCalls() const { return launchJavaCalls_; }

    // The main menu layer of the running scene, or null when another screen runs.
    static HelloWorld* menu();
    // The play layer of the running scene, or null.
    static GameViewScene* runningPlay();
    // The settings layer open on the menu, or null.
    static SettingLayer* settings();

    // Taps the settings button and lets the panel slide in.
    SettingLayer* openSettings();
    // Taps play and runs the frame that shows the play screen; answers it.
    GameViewScene* playFromMenu();
    // The pause layer or the leave-game confirmation of a play layer, or null.
    static PauseScene* pauseOf(GameViewScene* play);
    static AlertView* leaveAlertOf(GameViewScene* play);

    // Where a node's box is drawn, in design coordinates (the centre of its bounding box).
    static engine::Vec2 centreOf(const engine::Node* node);
    void tapNode(const engine::Node* node);

    // The Java side reports another language and the app returns from the background, which
    // rebuilds the search order and posts "languageHasChanged". Needs the embedded JVM.
    void changeJavaLanguage(int code);
    // Without a Java side: the search order starts with that language folder and the change is
    // posted, as start-up's return from the background does.
    static void changeLanguageFolder(const std::string& folder);

    // The debug lines since the last take that start with the prefix.
    std::vector<std::string> logLinesStartingWith(const std::string& prefix);
    // A fresh copy of a layout, to compare the screens' nodes with what the file holds.
    static engine::Node* freshLayout(const std::string& name);

private:
    std::vector<std::string> launchLog_, launchAudio_, launchJavaCalls_;
};

// Back-key time values are local minutes x 60 + seconds; the tests read the clock in UTC.
void useUtc();
