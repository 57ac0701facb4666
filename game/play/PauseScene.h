// The pause layer: the modal panel over the play screen with the music and sound switches,
// restart (after confirmation) and resume. It does not stop the game's timers.
#pragma once

#include <vector>

#include "common/FocusButtons.h"

#include <cstdint>
#include <functional>
#include <string>

#include "engine/runtime/Event.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Widget.h"

namespace engine {
class Button;
class CheckBox;
class Text;
}  // namespace engine

// Dims the play screen and swallows every touch while it is shown. Resume slides the panel up
// and removes the layer; a confirmed restart runs restartCallback and removes it at once. The
// restart confirmation is its child with tag kRestartAlertTag.
class PauseScene : public engine::LayerColor, public engine::WidgetCallbackHandler, public FocusButtons {
public:
    // Keyboard focus: music, sound, restart and resume; resume first.
    std::vector<engine::Node*> focusButtons() const override;
    int preferredFocus() const override { return 3; }
    // A new layer (panel above the screen, ready to slide in) or null when the coloured layer's
    // own initialisation fails; autoreleased.
    static PauseScene* create();

    ~PauseScene() override;
    void onEnter() override;
    void onExit() override;
    bool init() override;
    void onKeyPressed(engine::KeyCode code, engine::Event* event);
    // Any key: closes the restart confirmation when it is open, otherwise resumes.
    void onKeyReleased(engine::KeyCode code, engine::Event* event);
    engine::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    // Resume; only the first call slides the panel away (the key path passes no sender).
    void menuPlayCallback(engine::Ref* sender);
    // Asks whether to abandon the game; Yes runs restartGame.
    void menuRestartCallback(engine::Ref* sender);
    void restartGame();
    void menuChangeBgMusicCallback(engine::Ref* sender);
    void menuChangeSoundEffectCallback(engine::Ref* sender);
    void languageChangedCallback(engine::Ref* sender);

    // ---- members in their fixed order (screen elements belong to the node tree) ---------
    bool effectMuted = false;
    bool musicStopped = false;
    bool isExiting = false;
    engine::Node* panel = nullptr;
    engine::Node* pauseboxImage = nullptr;
    engine::Text* titleText = nullptr;
    engine::CheckBox* musicCheckBox = nullptr;
    engine::CheckBox* soundCheckBox = nullptr;
    engine::Button* restartBtn = nullptr;
    engine::Button* resumeBtn = nullptr;
    engine::EventListenerKeyboard* keyboardListener = nullptr;
    // The play screen's new-game set-up; may be empty.
    std::function<void()> restartCallback;

    static constexpr std::uint8_t kDimOpacity = 102;
    static constexpr float kSlideTime = 0.3f;
    static constexpr int kRestartAlertTag = 4573;
    static constexpr int kTitleId = 14;
    static constexpr const char* kLayoutName = "pauseLayer";

    PauseScene() = default;
};
