// The main menu: the first screen of every run and the one a game returns to. It shows the stored
// theme over moving scenery, lets the player choose the game type, starts a game, opens the
// settings layer and quits on a double press of the back key.
#pragma once

#include <vector>

#include "common/FocusButtons.h"

#include <array>
#include <cstdint>
#include <string>

#include "engine/runtime/Event.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"
#include "play/BackKeyWindow.h"

namespace engine {
class Text;
class Button;
class ImageView;
class ParticleSystem;
class Scene;
class Sprite;
}  // namespace engine

class HelloWorld : public engine::Layer, public engine::WidgetCallbackHandler, public FocusButtons {
public:
    // Keyboard focus: the three modes, play, settings and statistics; play first.
    std::vector<engine::Node*> focusButtons() const override;
    int preferredFocus() const override { return 3; }
    // A new scene holding a new menu layer (tag kLayerTag, z-order 1); autoreleased. The caller
    // runs or replaces it.
    static engine::Scene* createScene();
    // A new menu layer, or null when the base layer's initialisation fails; autoreleased.
    static HelloWorld* create();

    ~HelloWorld() override;
    void onEnter() override;
    void onExit() override;
    // Loads "MainScene", starts its timeline, applies the stored theme and game type and makes
    // the key listener (it answers keys once the menu is on screen).
    bool init() override;
    void onKeyPressed(engine::KeyCode code, engine::Event* event);
    // The back key: ignored while the settings layer is open; a first press sends command 4117,
    // a second one within the double-press window ends the app.
    void onKeyReleased(engine::KeyCode code, engine::Event* event);
    engine::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    // Applies the theme table (pictures and scenery), sends "change mode" and drops the textures
    // no longer in use. The theme is not stored here. An unknown theme changes no picture.
    void changeBgImage(int theme);
    // Hides the game-centre button, makes the settings button anew 260 below play and, on a
    // phone, moves the title and the buttons down.
    void adjustAndroidLayout();
    // The burst of a game-type choice at a point of the root node; replaces the last one.
    void addParticleEffect(const engine::Vec2& point);
    void languageChangedCallback(engine::Ref* sender);

    void menuEasyCallback(engine::Ref* sender);
    void menuDifficultCallback(engine::Ref* sender);
    void menuFunnyCallback(engine::Ref* sender);
    // Starts one game of the stored type: the first tap disables the button.
    void menuPlayCallback(engine::Ref* sender);
    void menuSettingCallback(engine::Ref* sender);
    void menuGameCenterCallback(engine::Ref* sender);

    // ---- members in their fixed order (screen elements belong to the node tree) ---------
    engine::Node* rootNode = nullptr;
    std::int32_t currentTheme = 0;
    engine::Sprite* bgSprite = nullptr;
    engine::ImageView* titleImage = nullptr;
    std::array<engine::Node*, 4> nightClouds{};
    std::array<engine::Node*, 4> dayClouds{};
    std::array<engine::Node*, 2> sunsetClouds{};
    engine::Node* wave = nullptr;
    // Normal, Difficult, Funny.
    std::array<engine::Button*, 3> modeButtons{};
    engine::Button* playBtn = nullptr;
    engine::Button* setBtn = nullptr;
    engine::Button* gamecenterBtn = nullptr;
    // "forestEffect", "Particle_snow", "ParticleStar".
    std::array<engine::Node*, 3> sceneryEffects{};
    // Owned by the root node; null until the first game-type choice.
    engine::ParticleSystem* selectionEffect = nullptr;
    // The time value (local minutes x 60 + seconds) of the last back press that did not quit.
    std::int32_t lastBackPress = 0;
    // From creation until play is pressed or the menu leaves the screen.
    engine::EventListenerKeyboard* keyboardListener = nullptr;
    // Decides the double press on whole seconds since the epoch, so the turn of an hour cannot
    // fake one.
    BackKeyWindow backKeyWindow;
    // Player features (null while they are off): the statistics button, and each mode's best
    // beside its button.
    engine::Button* statsBtn = nullptr;
    std::array<engine::Text*, 3> modeBests{};

    // ---- constants --------------------------------------------------------------------------
    static constexpr int kLayerTag = 1000;
    static constexpr int kLayerZOrder = 1;
    static constexpr int kModeButtonZOrder = 5;
    static constexpr int kSettingZOrder = 2;
    static constexpr int kBackKeyCommand = 4117;
    static constexpr float kSettingBelowPlay = 260;
    static constexpr float kFeatureButtonGap = 200;  // settings and statistics side by side
    static constexpr const char* kLayoutName = "MainScene";
    static constexpr const char* kSettingLayerName = "settingLayer";
    static constexpr const char* kStatsPicture = "btn_stats.png";
    static constexpr const char* kStatsPicturePressed = "btn_stats_hl.png";
    static constexpr const char* kSettingPicture = "btn_setting_android.png";
    static constexpr const char* kSettingPictureAlternate = "btn_setting_android1.png";

    // One row of the theme table.
    struct ThemeLook {
        const char* background;
        const char* title;
        bool nightClouds, dayClouds, sunsetClouds, wave, forest, snow, star;
    };
    // The row of a theme; null for a value outside 0 to 4.
    static const ThemeLook* themeLook(int theme);
    // The plain and highlighted pictures of a mode button (0 to 2).
    static const char* plainPicture(int gameType);
    static const char* highlightedPicture(int gameType);
    // The selection burst of a game type; null outside 0 to 2.
    static const char* burstFor(int gameType);

    HelloWorld() = default;

private:
    // On a screen taller than the design: the menu in the middle, the background covering all.
    void centreOnTallScreen();
    // Pictures and visibility of a theme only: no analytics, no purge.
    void applyTheme(int theme);
    // The selected type's button highlighted in both states, the others plain with the
    // highlight while pressed. A type outside 0 to 2 leaves the buttons as they are.
    void applyModeImages(int selected);
    void chooseGameType(int type, engine::Ref* sender);
    // The player features' additions: the statistics button beside the settings button and the
    // bests beside the mode buttons.
    void addPlayerFeatures();
    void menuStatsCallback(engine::Ref* sender);
};
