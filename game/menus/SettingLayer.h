// The settings layer: a modal panel over the main menu with the music and sound switches and the
// five themes. Every change is stored at once; a new theme is also handed to the opener.
#pragma once

#include <vector>

#include "common/FocusButtons.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/runtime/Event.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Widget.h"

namespace engine {
class Button;
class ImageView;
class Sprite;
class Text;
}  // namespace engine

// Covers the whole screen, dimmed, and swallows every touch while it is shown; any released key
// closes it. The opener puts it at (0, 0), sets bgModeChangedCallback, adds it as its child
// named "settingLayer"; the layer removes itself from its parent when the closing slide ends.
class SettingLayer : public engine::LayerColor, public engine::WidgetCallbackHandler, public FocusButtons {
public:
    // Keyboard focus: the music and sound boxes, the five themes, then close.
    std::vector<engine::Node*> focusButtons() const override;
    // A new layer (panel above the screen, ready to slide in) or null when the coloured layer's
    // own initialisation fails; autoreleased.
    static SettingLayer* create();

    ~SettingLayer() override;
    void onEnter() override;
    void onExit() override;
    bool init() override;
    void onKeyPressed(engine::KeyCode code, engine::Event* event);
    // Any key closes the panel.
    void onKeyReleased(engine::KeyCode code, engine::Event* event);
    engine::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    // The five theme boxes: the current theme's selected, each tagged with its theme.
    void updateThemesBox();
    // A theme box acts as a radio button (the box has already flipped itself when this runs).
    void clickBgModeCheckBox(engine::Ref* sender, engine::CheckBox::EventType type);
    // The music and sound switches run before their box flips itself, so each sets the opposite
    // of what must show: afterwards a selected box means switched off.
    void menuChangeBgMusicCallback(engine::Ref* sender);
    void menuChangeSoundEffectCallback(engine::Ref* sender);
    // Starts the closing slide; the key path passes no sender. Later calls while closing do
    // nothing.
    void menuCloseCallback(engine::Ref* sender);
    void languageChangedCallback(engine::Ref* sender);

    // ---- members in their fixed order (screen elements belong to the node tree) ---------
    std::int32_t currentTheme = 0;
    bool effectsOff = false;
    bool musicOff = false;
    engine::Node* panel = nullptr;
    engine::ImageView* box = nullptr;
    engine::Text* title = nullptr;
    engine::Sprite* musicBox = nullptr;
    engine::Sprite* themesBox = nullptr;
    engine::CheckBox* musicCheckBox = nullptr;
    engine::CheckBox* soundCheckBox = nullptr;
    engine::Button* closeBtn = nullptr;
    engine::EventListenerKeyboard* keyboardListener = nullptr;
    // Called with the new theme after every theme change; may be empty.
    std::function<void(int)> bgModeChangedCallback;
    // The closing slide has started.
    bool isClosing = false;

    // The analytics event names of the themes, by theme.
    static const std::array<const char*, 5> modes;

    static constexpr std::uint8_t kDimOpacity = 102;
    static constexpr float kSlideTime = 0.3f;
    static constexpr float kBoxShrink = 180;
    static constexpr float kTitleDrop = 220;
    static constexpr float kCloseDrop = 190;
    static constexpr float kMusicBoxDrop = 240;
    static constexpr float kThemesBoxDrop = 260;
    static constexpr const char* kLayoutName = "settingLayer";

    SettingLayer() = default;

private:
    // The theme box of theme i (0 to 4), or null.
    engine::CheckBox* themeBox(int theme) const;
    // The three texts in the language's font and wording.
    void applyLanguage(bool fromCreation);
};
