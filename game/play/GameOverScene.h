// The game-over layer: covers the play screen at the end of a game with the final score, the
// best score or a new record, the game type's medal, and replay, home and share buttons. It
// swallows every touch and quits the app on a double press of the back key.
#pragma once

#include <vector>

#include "common/FocusButtons.h"

#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/runtime/Event.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Widget.h"
#include "play/BackKeyWindow.h"

namespace engine {
class Button;
class ImageView;
class Text;
}  // namespace engine

class GameOverScene : public engine::LayerColor, public engine::WidgetCallbackHandler, public FocusButtons {
public:
    // Keyboard focus: replay, home and share.
    std::vector<engine::Node*> focusButtons() const override;
    // A new layer (transparent, the visible size) or null when the coloured layer's own
    // initialisation fails; autoreleased.
    static GameOverScene* create();

    ~GameOverScene() override;
    void onEnter() override;
    void onExit() override;
    bool init() override;

    engine::ClickCallback onLocateClickCallback(const std::string& callbackName) override;
    void onKeyPressed(engine::KeyCode code, engine::Event* event);
    // A back key release whose whole second is at most 2 after the last one that did not quit
    // ends the app.
    void onKeyReleased(engine::KeyCode code, engine::Event* event);

    void menuReplayCallback(engine::Ref* sender);
    void menuHomeCallback(engine::Ref* sender);
    // Composes the score picture off screen, saves it as kShareFileName in the writable folder
    // and, once the file is written, hands its path to the Java side's share method.
    void menuShareCallback(engine::Ref* sender);
    void languageChangedCallback(engine::Ref* sender);

    // ---- members in their fixed order (screen elements belong to the node tree) ---------
    engine::ImageView* scoreImage = nullptr;
    engine::ImageView* bestScoreImage = nullptr;
    engine::Text* scoreText = nullptr;
    engine::Text* highScoreText = nullptr;
    engine::Text* bestScoreText = nullptr;
    engine::ImageView* typeImage = nullptr;
    engine::Button* replayBtn = nullptr;
    engine::Button* homeBtn = nullptr;
    engine::Button* shareBtn = nullptr;
    // The local clock's minutes x 60 + seconds at the last back press that did not quit.
    int lastBackTime = 0;
    engine::EventListenerKeyboard* keyboardListener = nullptr;
    engine::Size visibleSize;
    engine::Vec2 visibleOrigin;
    // Set by the play screen to its new-game set-up; may be empty.
    std::function<void()> replayCallback;
    // The double press is decided on whole seconds since the epoch, so it is right across the
    // turn of an hour.
    BackKeyWindow backKeyWindow;

    static constexpr float kSlideTime = 0.2f;
    static constexpr int kBackKeyCommand = 4117;
    static constexpr const char* kLayoutName = "scoreLayer";
    static constexpr const char* kShareFileName = "screenshot.png";
    // The medal of a game type on this layer; null for an unknown type.
    static const char* medalForType(int gameType);

    GameOverScene() = default;

private:
    // The game-over pictures that differ per language, loaded by name.
    void loadLanguagePictures();
};
