// The main menu: layout and timeline, themes, game-type choice, play, settings and the back key.
#include "menus/HelloWorld.h"

#include <algorithm>

#include "common/FeatureText.h"
#include "common/GameCommon.h"
#include "common/GameTypes.h"
#include "common/JNIUtils.h"
#include "common/LayerListeners.h"
#include "common/LayoutChild.h"
#include "common/PlatformUtils.h"
#include "core/BoardModel.h"
#include "engine/action/Timeline.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"
#include "engine/render/image/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "menus/SettingLayer.h"
#include "menus/StatisticsLayer.h"
#include "play/GameViewScene.h"
#include "play/PlayFeatures.h"

namespace {

// A stored true means the effects are off. init reads it with false as the default, so a run with
// nothing stored resumes the effects.
constexpr const char* kEffectsOffKey = "stopPlayEffect";

constexpr const char* kLayoutOwner = "MainScene";

// A null node is skipped, so a theme can still be applied when the layout lacks one of its clouds
// or effects.
void show(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

// Moves from the node's present place, not from the layout's, so calls add up: two calls with 80
// lower it by 160.
void moveDown(engine::Node* node, float by) {
    if (node) node->setPositionY(node->getPositionY() - by);
}

}  // namespace

// ---- tables -------------------------------------------------------------------------------

const HelloWorld::ThemeLook* HelloWorld::themeLook(int theme) {
    // The row number is the theme number, and the flags follow the field order of ThemeLook:
    // night, day and sunset clouds, wave, forest, snow, star. Row 4, for example, turns on the
    // sunset clouds, the wave and the star. A value put in the wrong column still compiles and
    // shows the wrong scenery.
    static const ThemeLook kLooks[] = {
        {"bg_dark.jpg", "img_title.png", true, false, false, false, false, false, false},
        {"bg_bright.jpg", "img_title_bright.png", false, true, false, false, false, false, false},
        {"bg_tree.jpg", "img_title_green.png", false, false, false, false, true, false, false},
        {"bg_snow.jpg", "img_title_snow.png", false, false, false, false, false, true, false},
        {"bg_sunset.jpg", "img_title_sunset.png", false, false, true, true, false, false, true},
    };
    // The bound 4 is written by hand and must follow the number of rows. Themes -1 and 5 both give
    // null, which applyTheme takes as "change nothing".
    return theme >= 0 && theme <= 4 ? &kLooks[theme] : nullptr;
}

// init and applyModeImages pass an index of modeButtons as the game type, so the BoardModel values
// and the button order must stay the same numbering.
const char* HelloWorld::plainPicture(int gameType) {
    switch (gameType) {
        case BoardModel::kNormal: return "btn_normal.png";
        case BoardModel::kDifficult: return "btn_difficult.png";
        case BoardModel::kFunny: return "btn_funny.png";
        default: return nullptr;
    }
}

const char* HelloWorld::highlightedPicture(int gameType) {
    switch (gameType) {
        case BoardModel::kNormal: return "btn_normal_hl.png";
        case BoardModel::kDifficult: return "btn_difficult_hl.png";
        case BoardModel::kFunny: return "btn_funny_hl.png";
        default: return nullptr;
    }
}

// Null for an unknown type makes addParticleEffect stop after it has removed the previous burst.
const char* HelloWorld::burstFor(int gameType) {
    switch (gameType) {
        case BoardModel::kNormal: return "popblue.plist";
        case BoardModel::kDifficult: return "popred.plist";
        case BoardModel::kFunny: return "poporange.plist";
        default: return nullptr;
    }
}

// ---- creation -----------------------------------------------------------------------------

engine::Scene* HelloWorld::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    // A menu layer that fails to initialise still leaves a usable, empty scene. The caller gets
    // null only when the scene itself could not be made.
    if (HelloWorld* layer = HelloWorld::create()) {
        layer->setTag(kLayerTag);
        scene->addChild(layer, kLayerZOrder);
    } else {
        engine::log("MainScene: the menu layer could not be made");
    }
    return scene;
}

HelloWorld* HelloWorld::create() { return engine::createAutoreleased<HelloWorld>(); }

// init makes the key listener before the layer is ever entered, so a menu destroyed without
// passing through onExit still has one to give up here. Observers hold a callback on this object
// and must not outlive it.
HelloWorld::~HelloWorld() {
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    removeKeyListener(keyboardListener);
}

// The order is part of the contract: preferredFocus returns 3, the index of playBtn here. Entries
// can be null, as statsBtn is while the player features are off. The list is built on each call
// because adjustAndroidLayout replaces setBtn.
std::vector<engine::Node*> HelloWorld::focusButtons() const {
    return {modeButtons[0], modeButtons[1], modeButtons[2], playBtn, setBtn, statsBtn};
}

bool HelloWorld::init() {
    if (!engine::Layer::init()) return false;

    rootNode = engine::LayoutLoader::createNode(kLayoutName);
    addChild(rootNode);

    const char* nightNames[] = {"cloud1", "cloud2", "cloud3", "cloud4"};
    const char* dayNames[] = {"brightCloud1", "brightCloud2", "brightCloud3", "brightCloud4"};
    // Both sets are filled in step, so index 3 is "cloud4" and "brightCloud4". adjustAndroidLayout
    // relies on that index when it lowers nightClouds[3].
    for (std::size_t i = 0; i < 4; ++i) {
        nightClouds[i] = layoutChild(kLayoutOwner, rootNode, nightNames[i]);
        dayClouds[i] = layoutChild(kLayoutOwner, rootNode, dayNames[i]);
    }
    sunsetClouds[0] = layoutChild(kLayoutOwner, rootNode, "img_cloud_sunset");
    sunsetClouds[1] = layoutChild(kLayoutOwner, rootNode, "img_cloud_sunset2");
    wave = layoutChild(kLayoutOwner, rootNode, "img_wave");

    // The scenery moves only by the layout's own timeline, looping from its first frame.
    if (engine::Timeline* timeline = engine::Timeline::createFromLayout(kLayoutName)) {
        timeline->gotoFrameAndPlay(0, true);
        rootNode->runAction(timeline);
    }

    bgSprite = layoutChildAs<engine::Sprite>(kLayoutOwner, rootNode, "bgSprite", "sprite");
    titleImage = layoutChildAs<engine::ImageView>(kLayoutOwner, rootNode, "titleImage", "image view");
    // Has to follow the lookup of bgSprite, which it scales and centres along with the root.
    centreOnTallScreen();

    const char* modeNames[] = {"normalBtn", "difficultBtn", "funnyBtn"};
    for (int i = 0; i < 3; ++i) {
        engine::Button* button = layoutChildAs<engine::Button>(kLayoutOwner, rootNode, modeNames[i], "button");
        modeButtons[static_cast<std::size_t>(i)] = button;
        if (!button) continue;
        // Every mode starts out plain. applyModeImages below puts the highlight on the chosen one,
        // and this state remains if the stored type is outside 0 to 2.
        button->loadTextures(plainPicture(i), highlightedPicture(i));
        // The layout supplies the callback name and onLocateClickCallback turns it into a handler,
        // so renaming a callback in the layout without changing that method leaves the button
        // dead.
        button->addClickEventListener(onLocateClickCallback(button->getCallbackName()));
        // The z-order counts among siblings only. It does not compete with kSettingZOrder, which
        // is given to children of this layer and not to nodes under the root.
        button->setLocalZOrder(kModeButtonZOrder);
    }

    playBtn = layoutChildAs<engine::Button>(kLayoutOwner, rootNode, "playBtn", "button");
    if (playBtn) playBtn->addClickEventListener(onLocateClickCallback(playBtn->getCallbackName()));
    setBtn = layoutChildAs<engine::Button>(kLayoutOwner, rootNode, "setBtn", "button");
    if (setBtn) setBtn->addClickEventListener(onLocateClickCallback(setBtn->getCallbackName()));
    gamecenterBtn = layoutChildAs<engine::Button>(kLayoutOwner, rootNode, "gamecenterBtn", "button");
    if (gamecenterBtn) gamecenterBtn->addClickEventListener(onLocateClickCallback(gamecenterBtn->getCallbackName()));

    // applyTheme addresses these by index as forest, snow and star, so the order must not change.
    sceneryEffects[0] = layoutChild(kLayoutOwner, rootNode, "forestEffect");
    sceneryEffects[1] = layoutChild(kLayoutOwner, rootNode, "Particle_snow");
    sceneryEffects[2] = layoutChild(kLayoutOwner, rootNode, "ParticleStar");

    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    if (engine::UserDefault::getInstance().getBoolForKey(kEffectsOffKey, false)) {
        audio.stopAllEffects();
    } else {
        audio.resumeAllEffects();
    }

    GameCommon* common = GameCommon::getInstance();
    currentTheme = common->gameBgMode();
    // Works on the nodes found above, so it has to come after all the lookups.
    applyTheme(currentTheme);

    // On the first run type 0 is both stored and highlighted, so the button shown as chosen and
    // the game started by play agree. Later runs take the stored type.
    int selected = 0;
    if (common->isFirstRun()) {
        common->setFirstRun();
        common->setGameType(0);
    } else {
        selected = common->gameType();
    }
    applyModeImages(selected);

    keyboardListener = addKeyListener(this);
    return true;
}

// The language observer is registered here and dropped in onExit. The menu stays on stage under
// the settings layer, so its buttons follow a language change made while that layer is open.
void HelloWorld::onEnter() {
    engine::Layer::onEnter();
    adjustAndroidLayout();
    observeLanguageChange(this, [this](engine::Ref* sender) { languageChangedCallback(sender); });
}

void HelloWorld::onExit() {
    engine::Layer::onExit();
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    // The pictures of the menu's themes need not stay in memory behind the next screen.
    engine::TextureCache::getInstance().removeUnusedTextures();
    removeKeyListener(keyboardListener);
}

// The names come from the layout, or from setCallbackName for the settings button made in code.
// Each handler captures this, so it may only be held by something that does not outlive the menu,
// such as a button in its node tree.
engine::ClickCallback HelloWorld::onLocateClickCallback(const std::string& callbackName) {
    if (callbackName == "clickNormalBtn") return [this](engine::Ref* sender) { menuEasyCallback(sender); };
    if (callbackName == "clickDifficultBtn") return [this](engine::Ref* sender) { menuDifficultCallback(sender); };
    if (callbackName == "clickFunnyBtn") return [this](engine::Ref* sender) { menuFunnyCallback(sender); };
    if (callbackName == "clickPlayBtn") return [this](engine::Ref* sender) { menuPlayCallback(sender); };
    if (callbackName == "clickSetBtn") return [this](engine::Ref* sender) { menuSettingCallback(sender); };
    if (callbackName == "clickGamecenterBtn") return [this](engine::Ref* sender) { menuGameCenterCallback(sender); };
    // An unknown name gets a handler that does nothing, so callers can register the result without
    // checking it.
    return [](engine::Ref*) {};
}

// ---- layout -------------------------------------------------------------------------------

// A screen taller than the design shows the menu in the middle of the extra height, with the
// background grown to cover all of it (the layout is made for the design height).
void HelloWorld::centreOnTallScreen() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The root rises by half the surplus: with 200 units more than the design height it goes up by
    // 100. A screen of the design height or less keeps the layout as it is.
    const float extra = visible.height - PlatformUtils::designSize().height;
    if (extra <= 0 || !rootNode) return;
    rootNode->setPositionY(rootNode->getPositionY() + extra / 2);
    // A picture without height would make the division below a division by zero.
    if (!bgSprite || bgSprite->getContentSize().height <= 0) return;
    // Takes the larger of the present scale and the one that fills the height. A picture 1000 high
    // on a screen 1200 high needs 1.2; a scale of 1.5 already set is kept.
    bgSprite->setScale(std::max(bgSprite->getScale(), visible.height / bgSprite->getContentSize().height));
    bgSprite->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    // The sprite is placed in the root's coordinates, so the root's position, already raised
    // above, is subtracted from the screen centre. With a height of 1200 and a root raised to 100,
    // y is 600 - 100 = 500, which appears at 600 on screen.
    bgSprite->setPosition(visible.width / 2 - rootNode->getPositionX(), visible.height / 2 - rootNode->getPositionY());
}

void HelloWorld::adjustAndroidLayout() {
    show(gamecenterBtn, false);

    // The old button leaves the tree and setBtn is reassigned at once, so the member does not go
    // on pointing at a removed node. The new button brings no callback name from the layout and is
    // given one below.
    if (setBtn) setBtn->removeFromParentAndCleanup(true);
    setBtn = engine::Button::create(kSettingPicture, kSettingPicture);
    if (setBtn && rootNode) {
        rootNode->addChild(setBtn);
        setBtn->setCallbackName("clickSetBtn");
        setBtn->addClickEventListener(onLocateClickCallback(setBtn->getCallbackName()));
    }

    // The modes drop by 80 and play by 90, which widens the gap between them by 10. On a 3:4
    // screen these stay where the layout put them.
    if (!PlatformUtils::aspectRatioIs_3_4()) {
        moveDown(titleImage, 20);
        for (engine::Button* button : modeButtons) moveDown(button, 80);
        moveDown(playBtn, 90);
        moveDown(nightClouds[3], 80);
    }
    // Comes after the moves so that it follows play's final place: play at 500 drops to 410, and
    // the settings button lands at 410 - 260 = 150.
    if (setBtn && playBtn) setBtn->setPosition(playBtn->getPositionX(), playBtn->getPositionY() - kSettingBelowPlay);
    // Runs last because it places its elements from the positions of the play, settings and mode
    // buttons.
    if (PlayFeatures::on()) addPlayerFeatures();
    engine::log("adjust finished.");
}

// Can run repeatedly, on entering and on each theme change: it creates only what is still null,
// then places, colours and words everything again.
void HelloWorld::addPlayerFeatures() {
    if (!rootNode) return;
    if (!statsBtn) {
        statsBtn = engine::Button::create(kStatsPicture, kStatsPicturePressed);
        if (statsBtn) {
            statsBtn->setName("statsBtn");
            // Made in code without a callback name, so it gets its handler directly and
            // onLocateClickCallback has no entry for it.
            statsBtn->addClickEventListener([this](engine::Ref* sender) { menuStatsCallback(sender); });
            rootNode->addChild(statsBtn);
        }
    }
    // Side by side under the play button, whatever ran before (a theme change runs this again).
    if (statsBtn && setBtn && playBtn) {
        // Both places are computed from play and not from the buttons' own positions, so repeated
        // runs do not drift. With play at x 320 they are 220 and 420.
        setBtn->setPositionX(playBtn->getPositionX() - kFeatureButtonGap / 2);
        statsBtn->setPosition(playBtn->getPositionX() + kFeatureButtonGap / 2, setBtn->getPositionY());
    }
    const char* names[] = {"normalBest", "difficultBest", "funnyBest"};
    // The same number indexes names, modeButtons and modeBests, each with three entries, so
    // GameTypes::kCount must not exceed 3.
    for (int type = GameTypes::kNormal; type < GameTypes::kCount; ++type) {
        engine::Button* button = modeButtons[static_cast<std::size_t>(type)];
        if (!button) continue;
        // A reference to the array slot, so that the text created below is stored in the member
        // and found again on the next run.
        engine::Text*& best = modeBests[static_cast<std::size_t>(type)];
        if (!best) {
            best = FeatureText::create("", 34, engine::Color4B(255, 255, 255, 255));
            if (!best) continue;
            best->setName(names[type]);
            rootNode->addChild(best, kModeButtonZOrder);
        }
        // Dark on the light skies of Day and Snow land, white on the others.
        const bool lightSky = currentTheme == 1 || currentTheme == 3;
        best->setTextColor(lightSky ? engine::Color4B(38, 52, 110, 255) : engine::Color4B(255, 255, 255, 255));
        best->setString(FeatureText::wording("Best", 32) + "\n" +
                        std::to_string(GameCommon::getInstance()->bestScore(type)));
        // The right edge is half the scaled width from the position, which holds for a button
        // anchored at its middle. At x 300, with width 200 and scale 1.5, the edge is 450 and the
        // text is placed at 510.
        const float right = button->getPositionX() + button->getContentSize().width * button->getScaleX() / 2;
        best->setPosition(right + 60, button->getPositionY());
    }
}

void HelloWorld::menuStatsCallback(engine::Ref*) {
    GameCommon::getInstance()->playClickEffect();
    // While the layer is open a further call makes the click sound but adds no second layer.
    if (getChildByName(StatisticsLayer::kName)) return;
    StatisticsLayer* stats = StatisticsLayer::create();
    if (!stats) {
        engine::log("menu: the statistics layer could not be made");
        return;
    }
    stats->setPosition(0, 0);
    // The name is what the check above and onKeyReleased use to tell that the layer is open.
    addChild(stats, kSettingZOrder, StatisticsLayer::kName);
    PlatformUtils::logEvent("event_statistics");
}

// ---- themes -------------------------------------------------------------------------------

void HelloWorld::applyTheme(int theme) {
    const ThemeLook* look = themeLook(theme);
    if (!look) return;
    if (bgSprite) bgSprite->setTexture(look->background);
    if (titleImage) titleImage->loadTexture(look->title);
    // Each element is set to shown or hidden from the row, so the previous theme's scenery goes
    // off in the same pass and nothing about it has to be remembered.
    for (engine::Node* cloud : dayClouds) show(cloud, look->dayClouds);
    for (engine::Node* cloud : nightClouds) show(cloud, look->nightClouds);
    for (engine::Node* cloud : sunsetClouds) show(cloud, look->sunsetClouds);
    show(wave, look->wave);
    show(sceneryEffects[0], look->forest);
    show(sceneryEffects[1], look->snow);
    show(sceneryEffects[2], look->star);
}

void HelloWorld::changeBgImage(int theme) {
    // Must be set before addPlayerFeatures, which picks the colour of the bests from it: going
    // from theme 0 to 1 turns them from white to dark.
    currentTheme = theme;
    applyTheme(theme);
    if (PlayFeatures::on()) addPlayerFeatures();
    PlatformUtils::logEvent("change mode");
    // Pictures of a theme no longer shown do not stay in memory.
    engine::TextureCache::getInstance().removeUnusedTextures();
}

// ---- game type ----------------------------------------------------------------------------

void HelloWorld::applyModeImages(int selected) {
    if (selected < 0 || selected > 2) return;
    for (int i = 0; i < 3; ++i) {
        engine::Button* button = modeButtons[static_cast<std::size_t>(i)];
        if (!button) continue;
        // With type 1 selected, the middle button gets "btn_difficult_hl.png" for both states, and
        // button 0 gets "btn_normal.png" with "btn_normal_hl.png" while pressed.
        button->loadTextures(i == selected ? highlightedPicture(i) : plainPicture(i), highlightedPicture(i));
    }
}

void HelloWorld::chooseGameType(int type, engine::Ref* sender) {
    GameCommon* common = GameCommon::getInstance();
    common->playClickEffect();
    // The type has to be stored before the burst is made, because addParticleEffect reads it back
    // from GameCommon to pick the picture.
    common->setGameType(type);
    applyModeImages(type);
    // The cast gives null both for a null sender and for one that is not a node. The index below
    // is not checked, so type must be 0 to 2, as the three callers pass.
    auto* node = dynamic_cast<engine::Node*>(sender);
    // Handlers reached by name from outside a tap have no button: the burst goes on the type's own.
    if (!node) node = modeButtons[static_cast<std::size_t>(type)];
    if (node) addParticleEffect(node->getPosition());
}

void HelloWorld::menuEasyCallback(engine::Ref* sender) { chooseGameType(0, sender); }
void HelloWorld::menuDifficultCallback(engine::Ref* sender) { chooseGameType(1, sender); }
void HelloWorld::menuFunnyCallback(engine::Ref* sender) { chooseGameType(2, sender); }

void HelloWorld::addParticleEffect(const engine::Vec2& point) {
    // At most one burst is kept. The pointer is cleared at once because the returns below would
    // otherwise leave it on a removed node.
    if (selectionEffect) {
        selectionEffect->removeFromParentAndCleanup(true);
        selectionEffect = nullptr;
    }
    const char* burst = burstFor(GameCommon::getInstance()->gameType());
    if (!burst || !rootNode) return;
    selectionEffect = engine::ParticleSystem::create(burst);
    if (!selectionEffect) return;
    selectionEffect->setPosition(point);
    rootNode->addChild(selectionEffect);
}

// ---- play, settings, game centre ----------------------------------------------------------

void HelloWorld::menuPlayCallback(engine::Ref*) {
    // A second tap before the scene changes must not start a second game.
    if (playBtn) playBtn->setEnabled(false);
    GameCommon* common = GameCommon::getInstance();
    common->playClickEffect();
    // The menu stops listening before the scene is replaced, so a back key during the change can
    // no longer reach the quit logic here.
    removeKeyListener(keyboardListener);
    engine::Director::getInstance()->replaceScene(GameViewScene::createScene());
    // The type decides only which event is logged. An unknown one has still started a game,
    // without an event.
    switch (common->gameType()) {
        case BoardModel::kNormal: PlatformUtils::logEvent("Play Normal"); break;
        case BoardModel::kDifficult: PlatformUtils::logEvent("Play Difficult"); break;
        case BoardModel::kFunny: PlatformUtils::logEvent("Play Funny"); break;
        default: break;
    }
}

void HelloWorld::menuSettingCallback(engine::Ref*) {
    GameCommon::getInstance()->playClickEffect();
    SettingLayer* layer = SettingLayer::create();
    if (!layer) {
        engine::log("MainScene: the settings layer could not be made");
        return;
    }
    layer->setPosition(0, 0);
    // Set before the layer is added, so it is in place before the player can tap a theme.
    // SettingLayer has already stored the theme when it calls this, so the menu only has to show
    // it.
    layer->bgModeChangedCallback = [this](int theme) { changeBgImage(theme); };
    addChild(layer, kSettingZOrder, kSettingLayerName);
    PlatformUtils::logEvent("event_settings");
}

void HelloWorld::menuGameCenterCallback(engine::Ref*) { GameCommon::getInstance()->playClickEffect(); }

// ---- keys ---------------------------------------------------------------------------------

void HelloWorld::onKeyPressed(engine::KeyCode, engine::Event*) {}

// A closing settings layer stays a child under its name until its slide has ended, so the back key
// does nothing here during that time either.
void HelloWorld::onKeyReleased(engine::KeyCode code, engine::Event*) {
    // The settings and statistics layers close on any key themselves.
    if (getChildByName(kSettingLayerName) || getChildByName(StatisticsLayer::kName)) return;
    // Used only for the log and lastBackPress. The double press is decided from the separate clock
    // value read below.
    const int value = BackKeyWindow::timeValue();
    if (code != engine::KeyCode::KEY_BACK) return;
    engine::log("finish in menulayer...%d", value);
    const std::int64_t now = BackKeyWindow::clockValue();
    if (backKeyWindow.endsApp(now)) {
        engine::log("curTime smaller than preTime.");
        engine::Director::getInstance()->end();
        return;
    }
    // Reached by a press that does not quit: it sends the command and is then remembered as the
    // press the next one is measured against.
    JNIUtils::CallJNI(kBackKeyCommand);
    lastBackPress = value;
    backKeyWindow.remember(now);
}

// ---- language -----------------------------------------------------------------------------

void HelloWorld::languageChangedCallback(engine::Ref*) {
    // Every picture is first given another file and then its own, so that each state really
    // loads again by name from the new language folder.
    const int selected = GameCommon::getInstance()->gameType();
    // Both branches end in the state applyModeImages gives: the selected button highlighted in
    // both states, the others plain with the highlight while pressed. An unknown stored type
    // leaves the three buttons alone.
    if (selected >= 0 && selected <= 2) {
        for (int i = 0; i < 3; ++i) {
            engine::Button* button = modeButtons[static_cast<std::size_t>(i)];
            if (!button) continue;
            if (i == selected) {
                button->loadTextures(plainPicture(i), highlightedPicture(i));
                button->loadTextureNormal(highlightedPicture(i));
            } else {
                button->loadTextures(plainPicture(i), plainPicture(i));
                button->loadTexturePressed(highlightedPicture(i));
            }
        }
    }
    if (setBtn) {
        setBtn->loadTextures(kSettingPictureAlternate, kSettingPicture);
        setBtn->loadTextureNormal(kSettingPicture);
    }
}
