// The pause layer: the sliding panel, the switches, restart through the confirmation, resume.
#include "play/PauseScene.h"

#include "common/GameCommon.h"
#include "common/LayerListeners.h"
#include "common/LayoutChild.h"
#include "common/PlatformUtils.h"
#include "engine/action/Action.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "menus/AlertView.h"

namespace {

// Builds the pause panel from its layout, slides it in and out, and turns clicks and key releases
// into resume, restart and sound changes. init puts the panel above its resting place and wires
// the widgets through onLocateClickCallback; onEnter slides it down and starts the key listener;
// onExit undoes the registrations. There are two ways out: resume waits for the slide and is
// guarded by isExiting, while restart goes through a confirmation child and then removes the layer
// at once.
constexpr const char* kChineseFont = "Thonburi";
constexpr const char* kLatinFont = "BRLNSDB.TTF";

constexpr const char* kLayoutOwner = "pauseLayer";

}  // namespace

PauseScene* PauseScene::create() { return engine::createAutoreleased<PauseScene>(); }

// The language observer is registered in init, so a layer that is made but never entered gets no
// onExit and has to drop the observer here. Its callback captures this and must not outlive the
// layer.
PauseScene::~PauseScene() {
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    removeKeyListener(keyboardListener);
}

std::vector<engine::Node*> PauseScene::focusButtons() const {
    return {musicCheckBox, soundCheckBox, restartBtn, resumeBtn};
}

bool PauseScene::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, kDimOpacity))) return false;
    isExiting = false;

    engine::Node* root = engine::LayoutLoader::createNode(kLayoutName);
    addChild(root);

    panel = layoutChild(kLayoutOwner, root, "Panel_1");
    // One panel height above its resting place, ready to slide in.
    if (panel) panel->setPosition(0, panel->getContentSize().height);
    pauseboxImage = layoutChild(kLayoutOwner, panel, "pauseboxImage");
    titleText = layoutChildAs<engine::Text>(kLayoutOwner, pauseboxImage, "titleText", "text");
    // Only Chinese needs a change here; for another language the title keeps the text and font the
    // layout gave it.
    if (titleText && PlatformUtils::getCurrentLanguage() == "ch") {
        titleText->setFontName(kChineseFont);
        titleText->setString(PlatformUtils::localizeString("Pause", kTitleId));
    }

    musicCheckBox = layoutChildAs<engine::CheckBox>(kLayoutOwner, pauseboxImage, "musicCheckBox", "check box");
    // The name comes from the layout, so the layout decides which method each widget runs. A
    // widget that was not found is skipped and the others still work.
    if (musicCheckBox) musicCheckBox->addClickEventListener(onLocateClickCallback(musicCheckBox->getCallbackName()));
    soundCheckBox = layoutChildAs<engine::CheckBox>(kLayoutOwner, pauseboxImage, "soundCheckBox", "check box");
    if (soundCheckBox) soundCheckBox->addClickEventListener(onLocateClickCallback(soundCheckBox->getCallbackName()));
    restartBtn = layoutChildAs<engine::Button>(kLayoutOwner, pauseboxImage, "restartBtn", "button");
    if (restartBtn) restartBtn->addClickEventListener(onLocateClickCallback(restartBtn->getCallbackName()));
    resumeBtn = layoutChildAs<engine::Button>(kLayoutOwner, pauseboxImage, "resumeBtn", "button");
    if (resumeBtn) resumeBtn->addClickEventListener(onLocateClickCallback(resumeBtn->getCallbackName()));

    GameCommon* common = GameCommon::getInstance();
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    // Read once, as the layer is made. The switch callbacks change GameCommon's settings and leave
    // effectMuted and musicStopped as they were.
    effectMuted = common->isMute();
    if (effectMuted) {
        audio.stopAllEffects();
    } else {
        audio.resumeAllEffects();
    }
    // A selected box means silence: both boxes are ticked when their sound is off.
    if (soundCheckBox) soundCheckBox->setSelected(effectMuted);
    musicStopped = common->shouldStopBgMusic();
    if (musicCheckBox) musicCheckBox->setSelected(musicStopped);

    // Nothing of the play screen can be touched while the layer is shown.
    swallowAllTouches(this);

    observeLanguageChange(this, [this](engine::Ref* sender) { languageChangedCallback(sender); });
    return true;
}

void PauseScene::onEnter() {
    engine::LayerColor::onEnter();
    if (panel) {
        // The move is relative, so it ends at rest only from the place init gave the panel: a
        // panel 600 high starts at y 600 and moves by -600 to 0.
        panel->runAction(engine::EaseBackOut::create(
            engine::MoveBy::create(kSlideTime, engine::Vec2(0, -panel->getContentSize().height))));
    }
    keyboardListener = addKeyListener(this);
}

void PauseScene::onExit() {
    engine::LayerColor::onExit();
    removeKeyListener(keyboardListener);
    engine::NotificationCenter::getInstance().removeAllObservers(this);
}

engine::ClickCallback PauseScene::onLocateClickCallback(const std::string& callbackName) {
    if (callbackName == "clickRestartBtn") return [this](engine::Ref* sender) { menuRestartCallback(sender); };
    if (callbackName == "clickMusicCheckBox") return [this](engine::Ref* sender) { menuChangeBgMusicCallback(sender); };
    if (callbackName == "clickSoundCheckBox")
        return [this](engine::Ref* sender) { menuChangeSoundEffectCallback(sender); };
    if (callbackName == "clickResumeBtn") return [this](engine::Ref* sender) { menuPlayCallback(sender); };
    // An unknown name gets a function that does nothing, so the caller still receives something it
    // can call.
    return [](engine::Ref*) {};
}

void PauseScene::onKeyPressed(engine::KeyCode, engine::Event*) {}

void PauseScene::onKeyReleased(engine::KeyCode, engine::Event*) {
    engine::log("PauseScene onkeyReleased done.");
    // The open confirmation takes the key for itself: it closes and the game stays paused. It
    // takes another key to resume.
    if (getChildByTag(kRestartAlertTag)) {
        removeChildByTag(kRestartAlertTag, true);
        return;
    }
    menuPlayCallback(nullptr);
}

void PauseScene::menuPlayCallback(engine::Ref*) {
    // A second click or key during the slide would start another move and another removal, so only
    // the first call goes on.
    if (isExiting) return;
    isExiting = true;
    GameCommon::getInstance()->playClickEffect();
    // The dimming goes at once, while the panel is still sliding away.
    setOpacity(0);
    if (panel) {
        // The layer stays in the tree until the slide is over, since removing it earlier would cut
        // the action short. Without a panel there is nothing to wait for.
        panel->runAction(
            engine::Sequence::create(engine::EaseBackIn::create(engine::MoveBy::create(
                                         kSlideTime, engine::Vec2(0, panel->getContentSize().height))),
                                     engine::CallFunc::create([this] { removeFromParentAndCleanup(true); })));
    } else {
        removeFromParentAndCleanup(true);
    }
    PlatformUtils::logEvent("Resume");
}

void PauseScene::menuRestartCallback(engine::Ref*) {
    GameCommon::getInstance()->playClickEffect();
    AlertView* alert = AlertView::createWithTitle(false);
    if (!alert) {
        engine::log("pauseLayer: the restart confirmation could not be made");
        return;
    }
    // The alert is a child of this layer and calls back into it, and its tag is how onKeyReleased
    // finds it.
    alert->yesCallback = [this] { restartGame(); };
    alert->setTag(kRestartAlertTag);
    addChild(alert);
    PlatformUtils::logEvent("show alert in pause");
}

void PauseScene::restartGame() {
    // Removing the layer may end it while this runs (it is reached from its own dialog's Yes).
    engine::RefPtr<PauseScene> keep(this);
    // The new game is set up before the layer goes; the callback is a member, so it has to run
    // while the layer still exists.
    if (restartCallback) restartCallback();
    removeFromParentAndCleanup(true);
    PlatformUtils::logEvent("restart game");
}

void PauseScene::menuChangeBgMusicCallback(engine::Ref*) {
    GameCommon* common = GameCommon::getInstance();
    common->playClickEffect();
    common->setPlayBgMusic();
}

void PauseScene::menuChangeSoundEffectCallback(engine::Ref*) {
    GameCommon* common = GameCommon::getInstance();
    common->setMuteEffect();
    // Heard only when the effects have just been switched on.
    common->playClickEffect();
}

void PauseScene::languageChangedCallback(engine::Ref*) {
    if (!titleText) return;
    if (PlatformUtils::getCurrentLanguage() == "ch") {
        titleText->setFontName(kChineseFont);
        titleText->setString(PlatformUtils::localizeString("Pause", kTitleId));
    } else {
        // Unlike init, this has to set the Latin font and text too, because the title may be
        // showing Chinese from before the change.
        titleText->setFontName(kLatinFont);
        titleText->setString("Pause");
    }
}
