// The first plays' help (a player feature): the first game ever shows three steps (drag a piece
// onto the board; full rows and columns clear; the game ends when no piece fits), the first
// Difficult game a card on barriers and the first Funny game one on each eraser kind. What was
// shown is remembered in "help-seen" in the data folder (durable as the store is). A tap or a
// key turns to the next card and closes the layer after the last.
#pragma once

#include "common/FocusButtons.h"

#include <string>
#include <vector>

#include "engine/runtime/Event.h"
#include "engine/scene/LayerColor.h"

class HelpLayer : public engine::LayerColor, public FocusButtons {
public:
    // Keyboard focus: the card's "press a key to go on", which turns the card as any tap does.
    std::vector<engine::Node*> focusButtons() const override {
        return {card_ ? card_->getChildByName("helpContinue") : nullptr};
    }
    // The cards a game of that type has not shown yet ("basics", "difficult", "funny"), in the
    // order they show; empty once all were seen.
    static std::vector<std::string> cardsToShow(int gameType);
    // A layer showing these cards, remembered as seen at once; null when the layer cannot be
    // made. Autoreleased.
    static HelpLayer* create(const std::vector<std::string>& cards);
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void onKeyPressed(engine::KeyCode code, engine::Event* event);
    void onKeyReleased(engine::KeyCode code, engine::Event* event);
    // The next card, or the layer goes after the last.
    void next();

    static constexpr const char* kName = "helpLayer";
    static constexpr const char* kFileName = "help-seen";

private:
    void showCard();

    std::vector<std::string> cards_;
    std::size_t shown_ = 0;
    engine::Node* card_ = nullptr;
    engine::EventListenerKeyboard* keyboardListener_ = nullptr;
};
