// The desktop window's view of the play screen: keyboard play's touches land a piece where the
// cursor cell is, and only while the game is open to play; closing the window during a game
// opens the game's own leave-game question, whose Yes ends the app and whose No goes on.
#include "app/DesktopPlay.h"

#include "engine/host/KeyboardCursor.h"
#include "menus/AlertView.h"
#include "tests/game/play/PlayFixture.h"

namespace {

class DesktopPlayTest : public PlayTest {
protected:
    void SetUp() override {
        startPlay();
        deal({0, 0, 0});  // three single cells
    }
    // Keyboard play's touches go straight to the headless host, a frame after each.
    engine::KeyboardCursor cursor() {
        return engine::KeyboardCursor(board_, [this](engine::KeyboardCursor::Phase phase, const engine::Vec2& p) {
            switch (phase) {
                case engine::KeyboardCursor::Phase::Began: host().touchDown(p); break;
                case engine::KeyboardCursor::Phase::Moved: host().touchMove(p); break;
                case engine::KeyboardCursor::Phase::Ended: host().touchUp(p); break;
            }
        });
    }
    std::shared_ptr<DesktopPlay> board_ = std::make_shared<DesktopPlay>();
};

TEST_F(DesktopPlayTest, KeyboardPlayDropsThePieceOnTheCursorCellAndPutsOneBackToTheTray) {
    engine::KeyboardCursor keys = cursor();
    ASSERT_TRUE(keys.pick(1));
    keys.move(2, -3);  // from the middle (4, 4) to row 6, column 1
    keys.drop();
    host().advance(0.5);
    EXPECT_NE(code(6, 1), 0) << "the single cell lands on the cursor cell";
    const auto before = board()->model().contentArray();
    ASSERT_TRUE(keys.pick(0));
    keys.putBack();
    host().advance(0.5);
    EXPECT_EQ(board()->model().contentArray(), before) << "the piece put back landed nowhere";
    EXPECT_NE(piece(0), nullptr) << "it is in the tray again";
}

TEST_F(DesktopPlayTest, TheCursorCellIsTheDrawnCellAndGoesAwayWhilePausedOrAsking) {
    engine::Rect cell;
    ASSERT_TRUE(board_->cellRect(0, 0, cell));
    const engine::Vec2 corner = cellCorner(0, 0);
    EXPECT_NEAR(cell.origin.x, corner.x, 0.5);
    EXPECT_NEAR(cell.origin.y, corner.y, 0.5);
    engine::Rect next;
    ASSERT_TRUE(board_->cellRect(0, 1, next));
    EXPECT_NEAR(next.origin.x - cell.origin.x, 92, 0.5) << "cells are drawn 92 apart";
    play()->menuPauseCallback(nullptr);
    host().advance(0.5);
    EXPECT_FALSE(board_->cellRect(0, 0, cell));
    engine::Vec2 down, up;
    EXPECT_FALSE(board_->touchesToPlace(0, 0, 0, down, up));
}

TEST_F(DesktopPlayTest, ClosingDuringAGameAsksAndYesEndsTheApp) {
    EXPECT_TRUE(DesktopPlay::askBeforeClosing());
    host().step();
    auto* question = dynamic_cast<AlertView*>(play()->getChildByName("showingAlertHome"));
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(DesktopPlay::askBeforeClosing()) << "asked again: the same question stays";
    EXPECT_EQ(play()->getChildByName("showingAlertHome"), question);
    EXPECT_FALSE(engine::Director::getInstance()->hasEnded());
    question->yesCallback();
    EXPECT_TRUE(engine::Director::getInstance()->hasEnded());
}

TEST_F(DesktopPlayTest, ClosingAfterTheGameEndedClosesAtOnce) {
    PlaySetUp::setGameOverShown(*play(), true);
    EXPECT_FALSE(DesktopPlay::askBeforeClosing());
    EXPECT_EQ(play()->getChildByName("showingAlertHome"), nullptr);
}

}  // namespace
