// Keyboard play makes the touches a finger would: down on the tray piece and over the cursor
// cell on picking, moves with the cursor, up over the cell on dropping, back to the tray on
// putting back; with no game on the screen it makes none.
#include "engine/host/KeyboardCursor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/host/WindowPlacement.h"
#include "tests/engine/host/FakeKeyboardBoard.h"

namespace {

using engine::KeyboardCursor;
using engine::Vec2;

using FakeBoard = bptest::FakeKeyboardBoard;

struct Recorder {
    std::vector<std::string> touches;
    KeyboardCursor::TouchSink sink() {
        return [this](KeyboardCursor::Phase phase, const Vec2& p) {
            const char* name = phase == KeyboardCursor::Phase::Began   ? "began"
                               : phase == KeyboardCursor::Phase::Moved ? "moved"
                                                                       : "ended";
            touches.push_back(std::string(name) + " " + std::to_string(static_cast<int>(p.x)) + "," +
                              std::to_string(static_cast<int>(p.y)));
        };
    }
};

TEST(KeyboardCursor, PicksMovesAndDropsThroughTheTouchesOfAFinger) {
    auto board = std::make_shared<FakeBoard>();
    Recorder r;
    KeyboardCursor cursor(board, r.sink());
    EXPECT_EQ(cursor.row(), 4);  // the cursor starts near the middle of the board
    EXPECT_EQ(cursor.col(), 4);
    ASSERT_TRUE(cursor.pick(2));
    ASSERT_TRUE(cursor.move(1, 0));   // up a row
    ASSERT_TRUE(cursor.move(0, -1));  // left a column
    ASSERT_TRUE(cursor.drop());
    EXPECT_EQ(r.touches, (std::vector<std::string>{"began 200,0", "moved 1004,2004", "moved 1004,2005",
                                                   "moved 1003,2005", "ended 1003,2005"}));
    EXPECT_FALSE(cursor.holding());
    EXPECT_FALSE(cursor.drop()) << "nothing held: no touch";
    EXPECT_EQ(r.touches.size(), 5u);
}

TEST(KeyboardCursor, PuttingBackLetsGoOffTheBoardAndPickingAnotherPutsTheFirstBack) {
    auto board = std::make_shared<FakeBoard>();
    Recorder r;
    KeyboardCursor cursor(board, r.sink());
    ASSERT_TRUE(cursor.pick(0));
    ASSERT_TRUE(cursor.pick(2));
    ASSERT_TRUE(cursor.putBack());
    EXPECT_FALSE(cursor.putBack());
    EXPECT_EQ(r.touches,
              (std::vector<std::string>{"began 0,0", "moved 1004,2004", "moved -50,-60", "ended -50,-60", "began 200,0",
                                        "moved 1004,2004", "moved -52,-60", "ended -52,-60"}));
}

// A dialog over the game (the back key's question, the window's close button) still ends the
// hold with the put-back; a game that has gone ends it where the piece was picked up.
TEST(KeyboardCursor, AHoldEndsItsTouchUnderADialogAndWhenTheGameHasGone) {
    auto board = std::make_shared<FakeBoard>();
    Recorder r;
    KeyboardCursor cursor(board, r.sink());
    ASSERT_TRUE(cursor.pick(1));
    board->underDialog = true;
    EXPECT_FALSE(cursor.cellRect().has_value());
    ASSERT_TRUE(cursor.putBack());
    board->underDialog = false;
    ASSERT_TRUE(cursor.pick(2));
    board->game = false;
    ASSERT_TRUE(cursor.putBack());
    EXPECT_FALSE(cursor.holding());
    EXPECT_EQ(r.touches, (std::vector<std::string>{"began 100,0", "moved 1004,2004", "moved -51,-60", "ended -51,-60",
                                                   "began 200,0", "moved 1004,2004", "moved 200,0", "ended 200,0"}));
}

TEST(KeyboardCursor, TabSkipsEmptySlotsAndTheCursorStaysOnTheBoard) {
    auto board = std::make_shared<FakeBoard>();
    board->slotOneEmpty = true;
    Recorder r;
    KeyboardCursor cursor(board, r.sink());
    ASSERT_TRUE(cursor.pickNext());
    EXPECT_EQ(cursor.heldSlot(), 0);
    ASSERT_TRUE(cursor.pickNext());
    EXPECT_EQ(cursor.heldSlot(), 2);
    ASSERT_TRUE(cursor.pickNext());
    EXPECT_EQ(cursor.heldSlot(), 0);
    EXPECT_FALSE(cursor.pick(1));
    for (int i = 0; i < 20; ++i) cursor.move(1, 1);
    EXPECT_EQ(cursor.row(), 9);
    EXPECT_EQ(cursor.col(), 9);
    for (int i = 0; i < 20; ++i) cursor.move(-1, -1);
    EXPECT_EQ(cursor.row(), 0);
    EXPECT_EQ(cursor.col(), 0);
    EXPECT_EQ(cursor.cellRect()->origin, Vec2(0, 0));
}

TEST(KeyboardCursor, WithoutAGameOnTheScreenNoKeyMakesATouch) {
    auto board = std::make_shared<FakeBoard>();
    board->game = false;
    Recorder r;
    KeyboardCursor cursor(board, r.sink());
    EXPECT_FALSE(cursor.pick(0));
    EXPECT_FALSE(cursor.pickNext());
    EXPECT_FALSE(cursor.move(1, 0));
    EXPECT_FALSE(cursor.cellRect().has_value());
    KeyboardCursor noBoard(nullptr, r.sink());
    EXPECT_FALSE(noBoard.pick(0));
    EXPECT_TRUE(r.touches.empty());
}

TEST(WindowPlacement, TheWindowOpensAtTheAskedSizeElseTheFrameFittedToNinetyPercentOfTheScreen) {
    struct Case {
        engine::Size frame;
        engine::WindowSize asked, screen, want;
    };
    for (const Case& c : {Case{{540, 960}, {0, 0}, {1920, 1200}, {540, 960}},     // fits
                          Case{{1080, 1920}, {0, 0}, {1920, 1200}, {607, 1080}},  // 90 % of 1200 high
                          Case{{1536, 2048}, {0, 0}, {1280, 720}, {486, 648}},
                          Case{{1080, 1920}, {700, 500}, {1920, 1200}, {700, 500}},  // --size wins
                          Case{{540, 960}, {0, 0}, {0, 0}, {540, 960}}}) {           // unknown screen
        EXPECT_EQ(engine::initialWindowSize(c.frame, c.asked, c.screen), c.want)
            << c.frame.width << "x" << c.frame.height;
    }
}

TEST(WindowPlacement, WindowPointsReachTheFrameThroughTheDrawnAreaAtAnyDensity) {
    const engine::Size frame(540, 960);
    // 1000 x 700 points drawn at twice the density: the design area is 788 x 1400 pixels at 606.
    const engine::WindowSize points{1000, 700}, pixels{2000, 1400};
    const engine::PixelRect content{606, 0, 788, 1400};
    const Vec2 middle = engine::windowPointToFrame(Vec2(500, 350), points, pixels, content, frame);
    EXPECT_NEAR(middle.x, 270, 0.5);
    EXPECT_NEAR(middle.y, 480, 0.5);
    const Vec2 corner = engine::windowPointToFrame(Vec2(303, 0), points, pixels, content, frame);
    EXPECT_NEAR(corner.x, 0, 0.5);
    EXPECT_NEAR(corner.y, 0, 0.5);
    const Vec2 inTheBar = engine::windowPointToFrame(Vec2(10, 350), points, pixels, content, frame);
    EXPECT_LT(inTheBar.x, 0) << "a bar is outside the frame";
}

}  // namespace
