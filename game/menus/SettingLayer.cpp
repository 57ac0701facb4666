// The settings layer: the sliding panel, the sound switches, the theme boxes and the language.
#include "menus/SettingLayer.h"

#include "common/GameCommon.h"
#include "common/LayerListeners.h"
#include "common/LayoutChild.h"
#include "common/PlatformUtils.h"
#include "engine/action/Action.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kChineseFont = "Thonburi";
constexpr const char* kLatinFont = "BRLNSDB.TTF";

constexpr const char* kLayoutOwner = "settingLayer";

void moveDown(engine::Node* node, float by) {
    if (node) node->setPositionY(node->getPositionY() - by);
}

// Skipping a null text lets applyLanguage pass on its lookups unchecked.
void setText(engine::Text* text, const char* font, const std::string& words) {
    if (!text) return;
    text->setFontName(font);
    text->setString(words);
}

}  // namespace

// Indexed by theme number and sent as the event name when a theme is chosen, so a changed word
// changes the logged event, and the order must match the menu's theme table.
const std::array<const char*, 5> SettingLayer::modes = {"Night", "Day", "Forest", "Snow land", "Sunset"};

SettingLayer* SettingLayer::create() { return engine::createAutoreleased<SettingLayer>(); }

// init already registers the language observer, so a layer destroyed without onExit still has to
// drop it here.
SettingLayer::~SettingLayer() {
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    removeKeyListener(keyboardListener);
}

// The order is music, sound, the five themes, close, which puts close at index 7. A box the layout
// lacks appears as null.
std::vector<engine::Node*> SettingLayer::focusButtons() const {
    std::vector<engine::Node*> buttons{musicCheckBox, soundCheckBox};
    for (int theme = 0; theme < 5; ++theme) buttons.push_back(themeBox(theme));
    buttons.push_back(closeBtn);
    return buttons;
}

bool SettingLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, kDimOpacity))) return false;
    engine::Director* director = engine::Director::getInstance();
    setContentSize(director->getVisibleSize());
    setColor(engine::Color3B{0, 0, 0});
    setOpacity(kDimOpacity);

    engine::Node* root = engine::LayoutLoader::createNode(kLayoutName);
    addChild(root);

    // Kept as the theme now shown, so that clickBgModeCheckBox can tell a tap on the selected box
    // from a real change.
    currentTheme = GameCommon::getInstance()->gameBgMode();

    panel = layoutChild(kLayoutOwner, root, "Panel_1");
    // One panel height above its resting place, ready to slide in.
    if (panel) panel->setPosition(0, panel->getContentSize().height);

    box = layoutChildAs<engine::ImageView>(kLayoutOwner, panel, "settingboxImage", "image view");
    // Nine-slice scaling keeps the corners of the frame undistorted when the box is made shorter
    // below.
    if (box) box->setScale9Enabled(true);
    title = layoutChildAs<engine::Text>(kLayoutOwner, box, "titleText", "text");
    musicBox = layoutChildAs<engine::Sprite>(kLayoutOwner, box, "imgBoxMusic", "sprite");
    themesBox = layoutChildAs<engine::Sprite>(kLayoutOwner, box, "imgBoxThemes", "sprite");
    // Needs title, musicBox and themesBox, so it follows their lookups.
    applyLanguage(true);

    musicCheckBox = layoutChildAs<engine::CheckBox>(kLayoutOwner, musicBox, "musicCheckBox", "check box");
    if (musicCheckBox) musicCheckBox->addClickEventListener(onLocateClickCallback(musicCheckBox->getCallbackName()));
    soundCheckBox = layoutChildAs<engine::CheckBox>(kLayoutOwner, musicBox, "soundCheckBox", "check box");
    if (soundCheckBox) soundCheckBox->addClickEventListener(onLocateClickCallback(soundCheckBox->getCallbackName()));
    closeBtn = layoutChildAs<engine::Button>(kLayoutOwner, box, "closeBtn", "button");
    if (closeBtn) closeBtn->addClickEventListener(onLocateClickCallback(closeBtn->getCallbackName()));

    updateThemesBox();

    // The box is shorter than the layout's; what sits in its upper part moves down with its top.
    if (box) {
        const engine::Size size = box->getContentSize();
        box->setContentSize(engine::Size(size.width, size.height - kBoxShrink));
    }
    moveDown(title, kTitleDrop);
    moveDown(closeBtn, kCloseDrop);
    moveDown(musicBox, kMusicBoxDrop);
    moveDown(themesBox, kThemesBoxDrop);

    GameCommon* common = GameCommon::getInstance();
    musicOff = common->shouldStopBgMusic();
    // A ticked box means off, for the music here and for the effects below.
    if (musicCheckBox) musicCheckBox->setSelected(musicOff);
    effectsOff = common->isMute();
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    // Brings the audio engine in line with the stored setting, whatever state it was in.
    if (effectsOff) {
        audio.stopAllEffects();
    } else {
        audio.resumeAllEffects();
    }
    if (soundCheckBox) soundCheckBox->setSelected(effectsOff);

    // The layer covers the screen above the menu: nothing below it can be touched.
    swallowAllTouches(this);

    // The callback captures this; onExit and the destructor both drop it.
    observeLanguageChange(this, [this](engine::Ref* sender) { languageChangedCallback(sender); });
    return true;
}

void SettingLayer::onEnter() {
    engine::LayerColor::onEnter();
    if (panel) {
        // Moves by exactly the height init raised the panel: one 900 high starts at y 900 and ends
        // at 0. The easing carries it slightly past its place before it settles.
        panel->runAction(engine::EaseBackOut::create(
            engine::MoveBy::create(kSlideTime, engine::Vec2(0, -panel->getContentSize().height))));
    }
    // Made on entering, so keys cannot close the layer before it is on stage. The menu's own
    // listener stays alive but ignores keys while this layer is its child.
    keyboardListener = addKeyListener(this);
}

void SettingLayer::onExit() {
    engine::LayerColor::onExit();
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    removeKeyListener(keyboardListener);
}

// Covers the two switches and the close button. The theme boxes get their listener in
// updateThemesBox instead.
engine::ClickCallback SettingLayer::onLocateClickCallback(const std::string& callbackName) {
    if (callbackName == "clickMusicCheckBox") return [this](engine::Ref* sender) { menuChangeBgMusicCallback(sender); };
    if (callbackName == "clickSoundCheckBox")
        return [this](engine::Ref* sender) { menuChangeSoundEffectCallback(sender); };
    if (callbackName == "clickCloseBtn") return [this](engine::Ref* sender) { menuCloseCallback(sender); };
    return [](engine::Ref*) {};
}

void SettingLayer::onKeyPressed(engine::KeyCode, engine::Event*) {}

// Whichever key is released closes the layer. Null is fine as sender because the handler does not
// use it, and isClosing absorbs repeated keys.
void SettingLayer::onKeyReleased(engine::KeyCode, engine::Event*) { menuCloseCallback(nullptr); }

// ---- themes -------------------------------------------------------------------------------

engine::CheckBox* SettingLayer::themeBox(int theme) const {
    const std::string name = "CheckBox" + std::to_string(theme + 1);
    return layoutChildAs<engine::CheckBox>(kLayoutOwner, themesBox, name.c_str(), "check box");
}

void SettingLayer::updateThemesBox() {
    const int stored = GameCommon::getInstance()->gameBgMode();
    for (int i = 0; i < 5; ++i) {
        engine::CheckBox* check = themeBox(i);
        if (!check) continue;
        // Ticks one box at most, and none if the stored theme is outside 0 to 4.
        check->setSelected(stored == i);
        // The tag carries the theme number to clickBgModeCheckBox, which all five boxes share.
        check->setTag(i);
        check->addEventListener(
            [this](engine::Ref* sender, engine::CheckBox::EventType type) { clickBgModeCheckBox(sender, type); });
        check->setVisible(true);
    }
}

void SettingLayer::clickBgModeCheckBox(engine::Ref* sender, engine::CheckBox::EventType) {
    auto* check = dynamic_cast<engine::CheckBox*>(sender);
    if (!check) return;
    // A tap on the selected box has just unselected it: a radio button stays selected.
    check->setSelected(true);
    const int theme = check->getTag();
    // The theme already shown ends here, without a sound, a store or an event.
    if (theme == currentTheme) return;

    GameCommon* common = GameCommon::getInstance();
    common->playClickEffect();
    currentTheme = theme;
    common->setGameBgMode(currentTheme);
    // Read back after storing, so the ticks show what was really kept. Going from theme 0 to 3
    // clears "CheckBox1" and leaves "CheckBox4" ticked.
    const int stored = common->gameBgMode();
    for (int i = 0; i < 5; ++i) {
        if (engine::CheckBox* other = themeBox(i)) other->setSelected(stored == i);
    }
    // Called after the theme is stored and the boxes are set. The menu changes its pictures at
    // once, behind the open layer.
    if (bgModeChangedCallback) bgModeChangedCallback(currentTheme);
    if (currentTheme >= 0 && currentTheme < static_cast<int>(modes.size()))
        PlatformUtils::logEvent(modes[static_cast<std::size_t>(currentTheme)]);
}

// ---- switches -----------------------------------------------------------------------------

void SettingLayer::menuChangeBgMusicCallback(engine::Ref*) {
    GameCommon* common = GameCommon::getInstance();
    common->playClickEffect();
    common->setPlayBgMusic();
    // setPlayBgMusic takes no value, so the resulting state is asked for and not assumed. If the
    // music is now off, the line below unticks the box, and its own flip then leaves it ticked,
    // meaning off.
    musicOff = common->shouldStopBgMusic();
    // The box flips itself after this handler returns.
    if (musicCheckBox) musicCheckBox->setSelected(!musicOff);
}

void SettingLayer::menuChangeSoundEffectCallback(engine::Ref*) {
    GameCommon* common = GameCommon::getInstance();
    // Comes before the click sound, so that the sound is played under the new setting.
    common->setMuteEffect();
    // Heard only when the effects have just been switched on.
    common->playClickEffect();
    effectsOff = common->isMute();
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    // The box flips itself after this handler returns.
    if (!effectsOff) {
        audio.resumeAllEffects();
        // The opposite of the wanted tick: effects are on, so the box is ticked here and its own
        // flip leaves it unticked.
        if (soundCheckBox) soundCheckBox->setSelected(true);
    } else {
        audio.stopAllEffects();
        if (soundCheckBox) soundCheckBox->setSelected(false);
    }
}

// ---- closing ------------------------------------------------------------------------------

void SettingLayer::menuCloseCallback(engine::Ref*) {
    // A second close (the button and a key, or two taps) would start a second slide and sound.
    if (isClosing) return;
    isClosing = true;
    GameCommon::getInstance()->playClickEffect();
    // The dimming goes at once, and only the panel is left to slide out.
    setOpacity(0);
    // Without a panel there is no slide to wait for, so the layer goes immediately.
    if (!panel) {
        removeFromParentAndCleanup(true);
        return;
    }
    // Removal is the last step of the sequence, since taking the layer away earlier would take the
    // panel with it in mid-slide. The move up is the reverse of the one in onEnter.
    panel->runAction(engine::Sequence::create(
        engine::EaseBackIn::create(engine::MoveBy::create(kSlideTime, engine::Vec2(0, panel->getContentSize().height))),
        engine::CallFunc::create([this] { removeFromParentAndCleanup(true); })));
}

// ---- language -----------------------------------------------------------------------------

void SettingLayer::applyLanguage(bool fromCreation) {
    engine::Text* musicTitle = layoutChildAs<engine::Text>(kLayoutOwner, musicBox, "titleMusic", "text");
    engine::Text* themesTitle = layoutChildAs<engine::Text>(kLayoutOwner, themesBox, "titleThemes", "text");
    // Only "ch" has its own branch; every other language gets the Latin font and English words.
    if (PlatformUtils::getCurrentLanguage() == "ch") {
        setText(title, kChineseFont, PlatformUtils::localizeString("Settings", 13));
        setText(musicTitle, kChineseFont, PlatformUtils::localizeString("Music", 18));
        setText(themesTitle, kChineseFont, PlatformUtils::localizeString("Themes", 19));
    } else if (!fromCreation) {
        // At creation the layout's own font and wording already are the other languages' ones.
        setText(title, kLatinFont, "Settings");
        setText(musicTitle, kLatinFont, "Music");
        setText(themesTitle, kLatinFont, "Themes");
    }
}

// Passing false matters when leaving Chinese: the texts then hold Chinese words and font, and have
// to be written back explicitly.
void SettingLayer::languageChangedCallback(engine::Ref*) { applyLanguage(false); }
