// The game as keyboard play sees it, for the host tests: a board whose slot s is touched at
// (100 * s, 0), whose cell (row, col) is let go at (1000 + col, 2000 + row) and drawn 92 apart,
// and whose pieces are put back by letting go at (-50 - s, -60). Slot 1 can be emptied, a dialog
// can cover the game (no play, but a put-back still lands), the whole game can go away,
// `buttons` are the top layer's buttons for the focus ring (none: the board takes the keys), and
// the game may take H (`hints`).
#pragma once

#include <string>
#include <vector>

#include "engine/host/KeyboardCursor.h"

namespace bptest {

class FakeKeyboardBoard : public engine::KeyboardPlayBoard {
public:
    bool game = true;
    bool underDialog = false;
    bool slotOneEmpty = false;
    bool hints = false;
    std::vector<engine::Rect> buttons;

    bool touchesToPlace(int slot, int row, int col, engine::Vec2& down, engine::Vec2& up) override {
        if (!game || underDialog || (slot == 1 && slotOneEmpty)) return false;
        down = engine::Vec2(100.0f * static_cast<float>(slot), 0);
        up = engine::Vec2(1000.0f + static_cast<float>(col), 2000.0f + static_cast<float>(row));
        return true;
    }
    bool cellRect(int row, int col, engine::Rect& rect) override {
        if (!game || underDialog) return false;
        rect = engine::Rect(static_cast<float>(col) * 92, static_cast<float>(row) * 92, 88, 88);
        return true;
    }
    bool touchToPutBack(int slot, engine::Vec2& up) override {
        if (!game || (slot == 1 && slotOneEmpty)) return false;
        up = engine::Vec2(-50.0f - static_cast<float>(slot), -60);
        return true;
    }
    engine::FocusList focusButtons() override { return {this, buttons, 0}; }
    std::string keysHint() override { return "the keys"; }
    bool takesHintKey() override { return hints; }
};

}  // namespace bptest
