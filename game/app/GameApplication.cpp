// Start-up, background and foreground of the game, on the engine's director and file lookup.
#include "app/GameApplication.h"

#include <string>
#include <vector>

#include "common/GameCommon.h"
#include "common/JNIUtils.h"
#include "common/PlatformUtils.h"
#include "engine/action/Action.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/GLView.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "menus/HelloWorld.h"
#include "play/GameViewScene.h"
#include "play/PlayFeatures.h"

namespace {

constexpr const char* kLastLanguageKey = "lastLanguageEnv";
constexpr int kCommandStarted = 4113;

}  // namespace

GameApplication::~GameApplication() = default;

const char* GameApplication::languageFolder(int languageCode) {
    switch (languageCode) {
        case 1: return "zh-Hans_lproj";
        case 2: return "zh-Hant_lproj";
        default: return "en_lproj";
    }
}

const char* GameApplication::deviceClassFolder(bool tablet) { return tablet ? "res/pad" : "res/phone/"; }

void GameApplication::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    setGLContextAttrs(attrs);
}

bool GameApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = director->getOpenGLView();
    if (view == nullptr) {
        // A host that made its own view keeps it; otherwise the game's default window.
        view = engine::GLView::create("My Game");
        if (view == nullptr) {
            engine::log("GameApplication: the engine could not make a view; nothing is shown");
            return true;
        }
        view->setFrameSize(540, 960);
        director->setOpenGLView(view);
    }

    std::vector<std::string> searchPaths;
    if (PlatformUtils::aspectRatioIs_3_4()) {
        searchPaths.push_back(deviceClassFolder(true));
        view->setDesignResolutionSize(1536, 2048, engine::ResolutionPolicy::FIXED_WIDTH);
    } else {
        engine::log("isIphone");
        view->setDesignResolutionSize(1080, 1920, engine::ResolutionPolicy::FIXED_WIDTH);
        searchPaths.push_back(deviceClassFolder(false));
    }
    searchPaths.push_back("res");
    searchPaths.push_back("res/common");

    engine::UserDefault& store = engine::UserDefault::getInstance();
    const int lastLanguage = store.getIntegerForKey(kLastLanguageKey, -1);
    const int currentLanguage = JNIUtils::CallJNILANGUAGE();
    // Only a first launch records the code here (written by the next flush of any key); an
    // older code is kept so that the first return from the background sees the change.
    if (lastLanguage == -1) store.setIntegerForKey(kLastLanguageKey, currentLanguage);
    searchPaths.push_back(languageFolder(currentLanguage));
    engine::FileUtils::getInstance().setSearchPaths(searchPaths);

    GameCommon::getInstance()->loadEffects();

    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 40);

    engine::Scene* scene = HelloWorld::createScene();
    director->runWithScene(scene);

    if (store.getBoolForKey("stopPlayBgMusic", false)) {
        engine::AudioEngine::getInstance().stopBackgroundMusic(false);
    } else {
        GameCommon::getInstance()->playBgMusic();
    }

    JNIUtils::CallJNI(kCommandStarted);
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    engine::Director* director = engine::Director::getInstance();
    director->stopAnimation();
    GameCommon::getInstance()->setBackgroundFlag(true);
    // An app in the background may be ended without another word: a game on screen is kept.
    engine::Scene* running = director->getRunningScene();
    if (auto* play = running ? dynamic_cast<GameViewScene*>(running->getChildByTag(kGameViewTag)) : nullptr)
        play->features().keep();
}

void GameApplication::applicationWillEnterForeground() {
    engine::Director* director = engine::Director::getInstance();
    director->startAnimation();
    JNIUtils::CallJNI(kCommandStarted);

    engine::UserDefault& store = engine::UserDefault::getInstance();
    const int lastLanguage = store.getIntegerForKey(kLastLanguageKey, -1);
    const int currentLanguage = JNIUtils::CallJNILANGUAGE();
    if (lastLanguage != -1 && lastLanguage != currentLanguage) {
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setSearchPaths({deviceClassFolder(PlatformUtils::aspectRatioIs_3_4()), "res", "res/common"});
        // The new language is searched first, so every screen that reloads its texts and
        // pictures by name gets the new language's files.
        files.addSearchPath(languageFolder(currentLanguage), true);
        engine::NotificationCenter::getInstance().postNotification("languageHasChanged");
    }
    store.setIntegerForKey(kLastLanguageKey, currentLanguage);
    store.flush();

    GameCommon::getInstance()->setBackgroundFlag(false);

    engine::Scene* running = director->getRunningScene();
    engine::Node* gameView = running != nullptr ? running->getChildByTag(kGameViewTag) : nullptr;
    if (gameView != nullptr) {
        // The action runs on the play layer itself, so removing the layer (with clean-up) stops
        // the call before it could reach a layer that is gone.
        gameView->runAction(
            engine::Sequence::create(engine::DelayTime::create(0.05f), engine::CallFunc::create([gameView] {
                                         if (auto* play = dynamic_cast<GameViewScene*>(gameView))
                                             play->doForegroundOperation();
                                     })));
    }
}
