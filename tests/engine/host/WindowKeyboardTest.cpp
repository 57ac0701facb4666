// A window's keyboard: the host's keys never reach the game (their releases neither), the phone's
// keys do after a keyboard hold goes back, nothing plays while the game is away or the mouse holds
// the touch, the focus ring shows at the first key and presses by a tap, and the marks follow.
#include "engine/host/WindowKeyboard.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/engine/host/FakeKeyboardBoard.h"

namespace {

using engine::Rect;
using engine::Vec2;
using engine::WindowKeyboard;

// The keyboard of a host that writes down all it is asked to do.
struct Host {
    // The tests steer the keyboard through this pointer, by changing hints, game or buttons.
    // Members are initialised in declaration order and keyboard's initialiser uses board and
    // touch, so both must stay declared above it.
    std::shared_ptr<bptest::FakeKeyboardBoard> board = std::make_shared<bptest::FakeKeyboardBoard>();
    std::vector<std::string> did;
    // The callbacks capture this, so a Host has to stay where it was made: those of a copy would
    // still write into the first one's list. Coordinates are cut to whole numbers, so 1004.9 would
    // be written as 1004.
    engine::SingleTouch touch{[this](engine::EngineSession::TouchPhase phase, const Vec2& p) {
        // A phase that is neither Began nor Moved is written as "ended".
        const char* name = phase == engine::EngineSession::TouchPhase::Began   ? "began"
                           : phase == engine::EngineSession::TouchPhase::Moved ? "moved"
                                                                               : "ended";
        did.push_back(std::string(name) + " " + std::to_string(static_cast<int>(p.x)) + "," +
                      std::to_string(static_cast<int>(p.y)));
    }};
    // Touches, phone keys, full screen switches and hints all go into the one list, so comparing
    // it once also checks the order between them.
    WindowKeyboard keyboard{
        board,
        touch,
        {[this](engine::KeyCode code, bool pressed) {
             did.push_back(std::string(pressed ? "press " : "release ") + std::to_string(static_cast<int>(code)));
         },
         [this] { did.push_back("full screen"); }, [this](const std::string& hint) { did.push_back("hint " + hint); }}};

    // The event's fields are the key, pressed, repeat, alt and shift, in that order. The idle flag
    // travels beside the event and not in it.
    void press(int sym, bool idle = false, bool shift = false) {
        keyboard.handle({sym, true, false, false, shift}, idle);
    }
    // A release is sent as not idle, even when its press was idle.
    void release(int sym) { keyboard.handle({sym, false, false, false, false}, false); }
    void tap(int sym) {
        press(sym);
        release(sym);
    }
};

// Builds the same text as Host's key callback, so an expected list can name a key code instead of
// its number.
std::string phoneKey(const char* what, engine::KeyCode code) {
    return std::string(what) + " " + std::to_string(static_cast<int>(code));
}

// Each key gets a press, a repeat and a release. A phone key must give exactly one press and one
// release, full screen one switch in all, and an unused letter nothing.
TEST(WindowKeyboard, TheHostKeepsItsKeysAndTheirReleasesAndHandsThePhonesKeysOn) {
    struct Case {
        const char* name;
        int sym;
        bool alt;
        std::vector<std::string> did;
        bool hints = false;  // the game takes H
    };
    const Case cases[] = {
        {"Escape is the back key",
         SDLK_ESCAPE,
         false,
         {phoneKey("press", engine::KeyCode::KEY_BACK), phoneKey("release", engine::KeyCode::KEY_BACK)}},
        {"Backspace is the back key",
         SDLK_BACKSPACE,
         false,
         {phoneKey("press", engine::KeyCode::KEY_BACK), phoneKey("release", engine::KeyCode::KEY_BACK)}},
        {"the Menu key",
         SDLK_APPLICATION,
         false,
         {phoneKey("press", engine::KeyCode::KEY_MENU), phoneKey("release", engine::KeyCode::KEY_MENU)}},
        {"F11 switches full screen once", SDLK_F11, false, {"full screen"}},
        {"Alt+Enter switches full screen once", SDLK_RETURN, true, {"full screen"}},
        {"a letter the game has no use for", SDLK_a, false, {}},
        {"H, while the game takes no hints", SDLK_h, false, {}},
        {"H, while the game takes hints",
         SDLK_h,
         false,
         {phoneKey("press", engine::KeyCode::KEY_H), phoneKey("release", engine::KeyCode::KEY_H)},
         true},
    };
    for (const Case& c : cases) {
        // A new Host for each case, so that no held key or earlier line carries over into the
        // next.
        Host host;
        host.board->hints = c.hints;
        host.keyboard.handle({c.sym, true, false, c.alt, false}, false);
        host.keyboard.handle({c.sym, true, true, c.alt, false}, false);  // held down: no second press
        // The release counts as much as the press: after F11 it must add nothing to the list,
        // while for Escape it must add the release of KEY_BACK.
        host.keyboard.handle({c.sym, false, false, c.alt, false}, false);
        EXPECT_EQ(host.did, c.did) << c.name;
    }
}

TEST(WindowKeyboard, PlayKeysDropAPieceShowTheHintAndMarkTheCellButNotWhileIdle) {
    Host host;
    // The release that follows is not idle, so this also checks that a release alone starts
    // nothing.
    host.press(SDLK_1, /*idle=*/true);
    host.release(SDLK_1);
    EXPECT_EQ(host.did, std::vector<std::string>{}) << "the game away or the mouse holding: nothing plays";
    EXPECT_FALSE(host.keyboard.frameMark().rect);

    // Key 2 begins a touch at 100,0 and moves it to the cell, and nothing ends it yet: the piece
    // stays held after the key is up, which the filled mark shows.
    host.tap(SDLK_2);
    const WindowKeyboard::Mark held = host.keyboard.frameMark();
    // Has to be an ASSERT, since the next line reads through rect, which would have no value if
    // the check failed.
    ASSERT_TRUE(held.rect);
    EXPECT_EQ(held.rect->origin.x, 4 * 92);
    EXPECT_TRUE(held.filled);
    // Without Alt, Enter drops the held piece: the touch ends where it last moved, at 1004,2004,
    // and the hint is sent a second time.
    host.tap(SDLK_RETURN);
    EXPECT_EQ(host.did, (std::vector<std::string>{"began 100,0", "moved 1004,2004", "hint the keys", "ended 1004,2004",
                                                  "hint the keys"}));
    EXPECT_FALSE(host.keyboard.frameMark().filled);

    host.keyboard.mouseTookOver();
    EXPECT_FALSE(host.keyboard.frameMark().rect) << "the mouse took over: the cell hides";
}

TEST(WindowKeyboard, APhoneKeyOrTheGameGoingAwayPutsAHeldPieceBackFirst) {
    Host host;
    host.tap(SDLK_1);
    // Forgets the lines of picking the piece up, so the list below holds only what Backspace
    // caused.
    host.did.clear();
    // The held touch has to end before the back key is pressed, or the game would get the key in
    // the middle of a drag.
    host.tap(SDLK_BACKSPACE);
    EXPECT_EQ(host.did,
              (std::vector<std::string>{"moved -50,-60", "ended -50,-60", phoneKey("press", engine::KeyCode::KEY_BACK),
                                        phoneKey("release", engine::KeyCode::KEY_BACK)}));

    host.tap(SDLK_3);
    host.did.clear();
    // Unlike Backspace, Escape is used up by the putting back: neither its press nor its release
    // reaches the game as KEY_BACK.
    host.tap(SDLK_ESCAPE);
    EXPECT_EQ(host.did, (std::vector<std::string>{"moved -52,-60", "ended -52,-60", "hint the keys"}))
        << "Escape while holding only puts back";

    host.tap(SDLK_3);
    host.board->game = false;
    host.did.clear();
    // Asking for the mark is what notices that the game is gone and ends the touch, so this call
    // must come after the clear and before the list is compared.
    EXPECT_FALSE(host.keyboard.frameMark().rect);
    EXPECT_EQ(host.did, (std::vector<std::string>{"moved 200,0", "ended 200,0"}))
        << "the hold's touch ends where it began once the game is gone";
}

TEST(WindowKeyboard, TheFocusRingShowsAtTheFirstKeyMovesAndPressesByATap) {
    Host host;
    // Three buttons of 100 by 50, one below the other at y 0, 100 and 200.
    host.board->buttons = {Rect(0, 0, 100, 50), Rect(0, 100, 100, 50), Rect(0, 200, 100, 50)};
    EXPECT_FALSE(host.keyboard.frameMark().rect) << "no ring before a key";
    // The first key only brings the ring up and does not move it. The ring reaches 12 past the
    // button on each side: its top is 0 - 12 = -12 and its width 100 + 2 * 12 = 124.
    host.tap(SDLK_DOWN);
    WindowKeyboard::Mark mark = host.keyboard.frameMark();
    ASSERT_TRUE(mark.rect) << "the first key shows the ring on the preferred button";
    EXPECT_EQ(mark.rect->origin.y, -12);
    EXPECT_EQ(mark.rect->size.width, 124);
    EXPECT_FALSE(mark.filled);

    // Down moves to the second button and Tab to the third, whose ring starts at 200 - 12 = 188.
    // Shift+Tab then goes back one, to 100 - 12 = 88.
    host.tap(SDLK_DOWN);
    host.press(SDLK_TAB);
    host.release(SDLK_TAB);
    EXPECT_EQ(host.keyboard.frameMark().rect->origin.y, 188);
    host.press(SDLK_TAB, false, /*shift=*/true);
    host.release(SDLK_TAB);
    EXPECT_EQ(host.keyboard.frameMark().rect->origin.y, 88);
    EXPECT_EQ(host.did, std::vector<std::string>{}) << "moving the ring touches nothing";

    // The tap lands in the middle of the second button, at x 100 / 2 = 50 and y 100 + 50 / 2 =
    // 125, with no move between its two halves.
    host.tap(SDLK_SPACE);
    EXPECT_EQ(host.did, (std::vector<std::string>{"began 50,125", "ended 50,125"}));

    host.keyboard.mouseTookOver();
    EXPECT_FALSE(host.keyboard.frameMark().rect) << "the mouse took over: the ring hides";
}

}  // namespace
