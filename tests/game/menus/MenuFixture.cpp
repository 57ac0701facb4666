// The menu fixture: launching, finding screens and layers, taps and language changes.
#include "tests/game/menus/MenuFixture.h"

#include <cstdlib>
#include <ctime>

#include "engine/io/FileUtils.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/ui/LayoutLoader.h"
#include "tools/jvmhost/JvmHost.h"

// Starts the app at its main menu and gives the menu tests their lookups, taps and language
// changes. Lookups begin at the running scene, or at a layer the caller passes, and give null when
// the wanted layer is absent. The actions build on them: find a button, tap its centre, run
// frames, then look again. startMenu comes first, since it boots the app that the others act on.
void useUtc() {
    setenv("TZ", "UTC", 1);
    tzset();
}

void MenuTest::startMenu(const MenuOptions& options) {
    bptest::BootOptions boot;
    boot.frameWidth = options.frameWidth;
    boot.frameHeight = options.frameHeight;
    boot.clockStart = options.clockStart;
    boot.javaLanguage = options.javaLanguage;
    boot.store = options.store;
    // emplace does not replace an existing key, so a FirstRun value the test put in the store
    // itself wins.
    if (!options.firstRun) boot.store.emplace("FirstRun", true);
    this->boot(boot);
    host().step();
    // Moves the launch output aside, so a test's first read holds only what it caused.
    launchLog_ = takeLog();
    launchAudio_ = takeAudio();
    launchJavaCalls_ = takeJavaCalls();
}

HelloWorld* MenuTest::menu() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // dynamic_cast of null gives null, so a missing child and one of another type end alike.
    return scene ? dynamic_cast<HelloWorld*>(scene->getChildByTag(HelloWorld::kLayerTag)) : nullptr;
}

GameViewScene* MenuTest::runningPlay() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<GameViewScene*>(scene->getChildByTag(GameViewScene::kLayerTag)) : nullptr;
}

SettingLayer* MenuTest::settings() {
    HelloWorld* layer = menu();
    return layer ? dynamic_cast<SettingLayer*>(layer->getChildByName(HelloWorld::kSettingLayerName)) : nullptr;
}

SettingLayer* MenuTest::openSettings() {
    HelloWorld* layer = menu();
    if (!layer || !layer->setBtn) {
        ADD_FAILURE() << "no menu with a settings button";
        return nullptr;
    }
    tapNode(layer->setBtn);
    host().advance(0.35);
    return settings();
}

GameViewScene* MenuTest::playFromMenu() {
    HelloWorld* layer = menu();
    if (!layer || !layer->playBtn) {
        ADD_FAILURE() << "no menu with a play button";
        return nullptr;
    }
    tapNode(layer->playBtn);
    host().step();
    return runningPlay();
}

PauseScene* MenuTest::pauseOf(GameViewScene* play) {
    return play ? dynamic_cast<PauseScene*>(play->getChildByName(GameViewScene::kPauseLayerName)) : nullptr;
}

AlertView* MenuTest::leaveAlertOf(GameViewScene* play) {
    return play ? dynamic_cast<AlertView*>(play->getChildByName(GameViewScene::kAlertHomeName)) : nullptr;
}

engine::Vec2 MenuTest::centreOf(const engine::Node* node) {
    // The box is in the parent's coordinates, so the parent converts it: a box from x 10 to 50 has
    // its centre at 30, which under an unscaled parent at 100 becomes 130.
    const engine::Rect box = node->getBoundingBox();
    const engine::Vec2 local(box.getMidX(), box.getMidY());
    return node->getParent() ? node->getParent()->convertToWorldSpace(local) : local;
}

void MenuTest::tapNode(const engine::Node* node) {
    // A failed ASSERT returns from this function only; the calling test carries on.
    ASSERT_NE(node, nullptr);
    host().tap(centreOf(node));
}

void MenuTest::changeJavaLanguage(int code) {
    ASSERT_NE(jvm(), nullptr) << "a language change through the Java side needs the embedded JVM";
    // The new language must be set before the app returns to the foreground.
    jvm()->forceLanguage(code);
    host().enterBackground();
    host().enterForeground();
}

void MenuTest::changeLanguageFolder(const std::string& folder) {
    // The folder is added first, so listeners that load files on the notification can already find
    // it.
    engine::FileUtils::getInstance().addSearchPath(folder, true);
    engine::NotificationCenter::getInstance().postNotification("languageHasChanged");
}

std::vector<std::string> MenuTest::logLinesStartingWith(const std::string& prefix) {
    std::vector<std::string> out;
    // This takes the whole log, so lines without the prefix are lost to later reads.
    for (const std::string& line : takeLog()) {
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    }
    return out;
}

engine::Node* MenuTest::freshLayout(const std::string& name) { return engine::LayoutLoader::createNode(name); }
