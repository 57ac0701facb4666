// Picking pieces up from the tray, dragging them, mapping the drop to a board cell, placing or
// putting back, the refill of an emptied tray and the drop finished after the background.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "core/SquareCatalogue.h"
#include "engine/runtime/EventDispatcher.h"
#include "tests/game/play/PlayFixture.h"

namespace {

const std::string kChoose = "sounds_android/choose.wav";
const std::string kPutDown = "sounds_android/putDown.ogg";
const std::string kPutDownFail = "sounds_android/putdownFail.wav";

}  // namespace

class DragAndDrop : public PlayTest {
protected:
    void SetUp() override {
        startPlay();
        deal({17, 8, 17});
    }
    // The drop's own lines, without the two that every drop writes first.
    std::vector<std::string> dropLines() {
        std::vector<std::string> out;
        for (const std::string& line : takeLog()) {
            if (line.rfind("Calling onTouchended", 0) == 0 || line.rfind("onTouchended", 0) == 0) continue;
            if (line == "scale to ") continue;  // every pick-up on a phone
            out.push_back(line);
        }
        return out;
    }
    bool boardIsEmpty() const {
        for (int code : board()->model().contentArray()) {
            if (code != 0) return false;
        }
        return true;
    }
    void expectPutBack(Square* square) {
        ASSERT_NE(square, nullptr);
        EXPECT_EQ(square->getPosition(), square->homePosition);
        EXPECT_FLOAT_EQ(square->getScale(), 1.0f);
        EXPECT_EQ(square->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(play()->heldSlot(), -1);
    }
};

// ---- picking up -----------------------------------------------------------------------------

struct PickCase {
    const char* what;
    float dx;  // from the left edge of the piece's box (negative: left of it)
    float dy;  // from its bottom edge
    bool picks;
};

class PickUp : public DragAndDrop, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickUp, TakesAPieceOnlyWithinTheTouchMarginAroundItsBox) {
    const PickCase c = GetParam();
    Square* square = piece(0);
    const engine::Rect box = square->getBoundingBox();
    const engine::Vec2 p(box.getMinX() + c.dx, box.getMinY() + c.dy);
    host().touchDown(p);
    if (c.picks) {
        EXPECT_EQ(play()->heldSlot(), 0);
        EXPECT_EQ(play()->heldPiece(), square);
        EXPECT_EQ(effects(), std::vector<std::string>{kChoose});
    } else {
        EXPECT_EQ(play()->heldSlot(), -1);
        EXPECT_EQ(play()->heldPiece(), nullptr);
        EXPECT_TRUE(effects().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Margins, PickUp,
                         ::testing::Values(PickCase{"40 left", -40, 22, true}, PickCase{"50 left", -50, 22, false},
                                           PickCase{"46 left, on the edge", -46, 22, true},
                                           PickCase{"40 right", 84, 22, true}, PickCase{"50 right", 94, 22, false},
                                           PickCase{"46 above", 22, 90, true}, PickCase{"47 below", 22, -47, false}),
                         [](const ::testing::TestParamInfo<PickCase>& info) {
                             std::string name = info.param.what;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

TEST_F(DragAndDrop, GivesAnOverlappingTouchToThePieceInTheLowerSlot) {
    // Slot 1 moved to 60 right of slot 0's box: the two grown boxes overlap between them.
    Square* first = piece(0);
    Square* second = piece(1);
    const engine::Rect box = first->getBoundingBox();
    second->setPosition(box.getMaxX() + 60, box.getMinY());
    second->homePosition = second->getPosition();
    host().touchDown(engine::Vec2(box.getMaxX() + 30, box.getMidY()));
    EXPECT_EQ(play()->heldSlot(), 0);
    EXPECT_EQ(play()->heldPiece(), first);
}

TEST_F(DragAndDrop, LiftsThePieceToBoardSizeAboveTheFinger) {
    const engine::Vec2 p = pieceCentre(1);
    host().touchDown(p);
    EXPECT_TRUE(hasLine(takeLog(), "scale to "));  // a phone
    host().advance(0.2);
    Square* square = piece(1);
    EXPECT_FLOAT_EQ(square->getScale(), 2.0f);
    EXPECT_EQ(square->getAnchorPoint(), engine::Vec2(0, 0));
    EXPECT_FALSE(square->isIgnoreAnchorPointForPosition());
    EXPECT_NEAR(square->getPositionX(), p.x - 90, 1e-3);  // the square of four is 90 wide
    EXPECT_NEAR(square->getPositionY(), p.y + 150, 1e-3);
    // At scale 2 the piece is centred on the finger, its lower edge 150 above it.
    const engine::Rect shown = square->getBoundingBox();
    EXPECT_NEAR(shown.getMidX(), p.x, 1e-3);
    EXPECT_NEAR(shown.getMinY(), p.y + 150, 1e-3);
}

TEST_F(DragAndDrop, FollowsTheFingerAndCutsTheLiftShort) {
    host().touchDown(pieceCentre(1));
    const engine::Vec2 finger(700, 900);
    host().touchMove(finger);
    Square* square = piece(1);
    EXPECT_EQ(square->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(square->getScale(), 2.0f);
    EXPECT_EQ(square->getPosition(), engine::Vec2(700 - 90, 900 + 150));
}

TEST_F(DragAndDrop, ClaimsATouchOnNoPieceAndOnlyLogsItsEnd) {
    const std::vector<engine::Vec2> before = {piece(0)->getPosition(), piece(1)->getPosition(),
                                              piece(2)->getPosition()};
    host().touchDown(engine::Vec2(540, 1000));
    host().touchMove(engine::Vec2(600, 1100));
    host().touchUp(engine::Vec2(600, 1100));
    EXPECT_EQ(takeLog(), std::vector<std::string>{"Calling onTouchended -- selectedIndex : -1"});
    EXPECT_EQ(piece(0)->getPosition(), before[0]);
    EXPECT_EQ(piece(1)->getPosition(), before[1]);
    EXPECT_EQ(piece(2)->getPosition(), before[2]);
    EXPECT_TRUE(effects().empty());
}

TEST_F(DragAndDrop, KeepsTheHeldPieceWhenASecondTouchBegins) {
    host().touchDown(pieceCentre(1));
    // A cancelled touch leaves the piece lifted; the next touch drags it instead of taking
    // another one.
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouchCancelled(0, pieceCentre(1));
    host().touchDown(pieceCentre(0));
    EXPECT_EQ(play()->heldSlot(), 1);
    EXPECT_EQ(play()->heldPiece(), piece(1));
}

// ---- mapping the drop -----------------------------------------------------------------------

struct DropCase {
    const char* what;
    float dx;  // the piece's lower-left corner, in board coordinates
    float dy;
    int row;  // -1: put back
    int col;
    const char* line;  // the reason logged for a put-back, or "" for none
};

class DropMapping : public DragAndDrop, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropMapping, MapsTheCornerToACellOrPutsThePieceBack) {
    const DropCase c = GetParam();
    takeLog();
    effects();
    Square* square = piece(0);  // a single cell: it lands exactly on the mapped cell
    const engine::Vec2 corner = board()->getPosition() + engine::Vec2(c.dx, c.dy);
    dragTo(0, corner);
    const std::vector<std::string> lines = dropLines();
    if (c.row >= 0) {
        EXPECT_EQ(code(c.row, c.col), 1) << "row " << c.row << ", column " << c.col;
        EXPECT_EQ(tray()->squares.size(), 2u);
        EXPECT_TRUE(lines.empty()) << lines.front();
        EXPECT_EQ(effects(), (std::vector<std::string>{kChoose, kPutDown}));
    } else {
        EXPECT_TRUE(boardIsEmpty());
        expectPutBack(square);
        EXPECT_EQ(tray()->squares.size(), 3u);
        EXPECT_EQ(lines, std::string(c.line).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line});
        EXPECT_EQ(effects(), (std::vector<std::string>{kChoose, kPutDownFail}));
        EXPECT_EQ(shownScore(), "0");
        EXPECT_EQ(storedScore(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Corners, DropMapping,
                         ::testing::Values(DropCase{"remainder_42_and_above_44", 130, 50, 1, 1, ""},
                                           DropCase{"x_44_9_stays_in_column_0", 44.9f, 0, 0, 0, ""},
                                           DropCase{"x_45_rounds_up_to_column_1", 45.0f, 0, 0, 1, ""},
                                           DropCase{"on_the_board_origin", 0, 0, 0, 0, ""},
                                           DropCase{"cell_9_9_by_its_pitch", 828, 828, 9, 9, ""},
                                           DropCase{"30_below_the_board_is_row_0", 300, -30, 0, 3, ""},
                                           DropCase{"44_below_the_board_is_row_0", 300, -44, 0, 3, ""},
                                           DropCase{"50_below_the_board", 300, -50, -1, 0, "not in content view"},
                                           DropCase{"30_left_of_the_board_is_column_0", -30, 300, 3, 0, ""},
                                           DropCase{"50_left_of_the_board", -50, 300, -1, 0, "not in content view"},
                                           DropCase{"below_and_left_of_the_board", -30, -30, -1, 0,
                                                    "not in content view"},
                                           DropCase{"right_of_the_board", 930, 300, -1, 0, "not in content view"},
                                           DropCase{"above_the_board", 300, 930, -1, 0, "not in content view"},
                                           DropCase{"x_837_maps_to_column_10", 837, 300, -1, 0, ""},
                                           DropCase{"x_880_maps_to_column_10", 880, 300, -1, 0, ""},
                                           DropCase{"y_837_maps_to_row_10", 300, 837, -1, 0, ""},
                                           DropCase{"right_edge_of_the_board", 916, 300, -1, 0, ""}),
                         [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.what); });

// ---- placing ----------------------------------------------------------------------------------

TEST_F(DragAndDrop, PutsThePieceBackWhenItsKeyCellIsABarrier) {
    startPlay({.gameType = 1});
    board()->setBadCells({55, 0, 99});
    deal({17, 11, 9});
    takeLog();
    dragTo(0, cellCorner(5, 5));
    EXPECT_EQ(dropLines(), std::vector<std::string>{"cell is 1"});
    expectPutBack(piece(0));
    EXPECT_EQ(code(5, 5), -1);
    // A three-long piece whose first cell is free but whose second is the barrier is refused by
    // the fit test instead.
    dragTo(2, cellCorner(5, 4));
    EXPECT_EQ(dropLines(), std::vector<std::string>{"no enough space"});
    expectPutBack(piece(2));
}

TEST_F(DragAndDrop, TestsTheLowestCellOfTheLeftColumnAsTheKeyCell) {
    deal({5, 14, 17});
    // Type 5's key cell is two rows above its anchor, type 14's one row above.
    board()->model().setCode(5 * 10 + 3, 1);
    board()->model().setCode(0 * 10 + 0, 1);
    board()->model().resetSumArray();
    takeLog();
    dragTo(0, cellCorner(3, 3));
    EXPECT_EQ(dropLines(), std::vector<std::string>{"cell is 1"});
    // The anchor corner of type 14 is not one of its cells: a filled anchor does not stop it.
    dragTo(1, cellCorner(0, 0));
    EXPECT_TRUE(dropLines().empty());
    EXPECT_EQ(code(1, 0), 1);
    EXPECT_EQ(code(1, 1), 1);
    EXPECT_EQ(code(0, 1), 1);
}

struct NoSpaceCase {
    const char* what;
    int type;
    int row;
    int col;
};

class NoEnoughSpace : public DragAndDrop, public ::testing::WithParamInterface<NoSpaceCase> {};

TEST_P(NoEnoughSpace, PutsThePieceBackWhenTheShapeDoesNotFit) {
    const NoSpaceCase c = GetParam();
    deal({c.type, 17, 17});
    board()->model().setCode(4 * 10 + 6, 1);  // blocks shapes laid over (4, 6)
    board()->model().resetSumArray();
    takeLog();
    dragTo(0, cellCorner(c.row, c.col));
    EXPECT_EQ(dropLines(), std::vector<std::string>{"no enough space"});
    expectPutBack(piece(0));
    EXPECT_EQ(code(c.row, c.col), 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, NoEnoughSpace,
                         ::testing::Values(NoSpaceCase{"lying_five_at_column_6_runs_off_the_board", 0, 0, 6},
                                           NoSpaceCase{"large_corner_at_row_8_has_its_key_cell_off_the_board", 5, 8, 0},
                                           NoSpaceCase{"square_of_nine_over_a_filled_cell", 18, 3, 5},
                                           NoSpaceCase{"standing_four_over_a_filled_cell", 7, 2, 6}),
                         [](const ::testing::TestParamInfo<NoSpaceCase>& info) {
                             return std::string(info.param.what);
                         });

TEST_F(DragAndDrop, WritesThePlacedPieceIntoTheBoardAndRenumbersTheTray) {
    Square* placed = piece(1);  // the square of four
    Square* left = piece(0);
    Square* right = piece(2);
    engine::RefPtr<Square> watch(placed);
    dragTo(1, cellCorner(2, 3));
    for (auto [r, c] : std::vector<std::pair<int, int>>{{2, 3}, {2, 4}, {3, 3}, {3, 4}}) EXPECT_EQ(code(r, c), 1);
    EXPECT_EQ(board()->model().sumArray()[2], 2);
    EXPECT_EQ(board()->model().sumArray()[10 + 3], 2);
    EXPECT_EQ(board()->getCellAtRowAndCol(2, 3)->clipImage->getFileName(), "img_skyblue.png");
    // The piece left the tray and the screen; the others carry their new indices.
    EXPECT_EQ(watch->getParent(), nullptr);
    ASSERT_EQ(tray()->squares.size(), 2u);
    EXPECT_EQ(piece(0), left);
    EXPECT_EQ(piece(1), right);
    EXPECT_EQ(left->getTag(), 0);
    EXPECT_EQ(right->getTag(), 1);
    EXPECT_EQ(play()->heldSlot(), -1);
    EXPECT_EQ(storedScore(), 4);
    // The piece in slot 2 is now found by its new index.
    dragTo(1, cellCorner(7, 7));
    EXPECT_EQ(code(7, 7), 1);
}

TEST_F(DragAndDrop, DealsAgainAfterTheThirdPieceAndSlidesTheTrayBackIn) {
    deal({17, 17, 17});
    dragTo(0, cellCorner(0, 0));
    dragTo(0, cellCorner(5, 5));
    takeLog();
    dragTo(0, cellCorner(9, 9));
    // The tray jumped to the right edge, with three new pieces, and has slid one frame of its
    // 0.3 s since.
    EXPECT_NEAR(tray()->getPositionX(), 1080 * (1 - 0.025 / 0.3), 0.01);
    ASSERT_EQ(tray()->squares.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(piece(i)->getTag(), i);
        EXPECT_EQ(piece(i)->getParent(), tray());
    }
    std::vector<std::string> log = takeLog();
    EXPECT_TRUE(hasLine(log, "loading new squares...."));
    EXPECT_FALSE(hasLine(log, "action done"));
    EXPECT_FALSE(play()->isGameOverShown());

    // While sliding, pieces are taken at their resting places.
    const engine::Vec2 resting = pieceCentre(0);
    host().touchDown(resting);
    EXPECT_EQ(play()->heldSlot(), 0);
    host().touchUp(resting);

    // 0.075 s have passed since the deal.
    host().advance(0.2);
    EXPECT_FALSE(hasLine(takeLog(), "action done"));
    EXPECT_GT(tray()->getPositionX(), 0);
    host().advance(0.05);
    EXPECT_EQ(tray()->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(countLines(takeLog(), "action done"), 1);
}

TEST_F(DragAndDrop, ANewGameDropsTheHeldPiece) {
    host().touchDown(pieceCentre(1));
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouchCancelled(0, pieceCentre(1));
    EXPECT_EQ(play()->heldSlot(), 1);
    // A restart (from the pause layer) while the piece stays lifted: the old tray is thrown away.
    play()->setContentView();
    EXPECT_EQ(play()->heldSlot(), -1);
    EXPECT_EQ(play()->heldPiece(), nullptr);
    host().advance(0.25);
    const engine::Vec2 before = piece(1)->getPosition();
    host().touchDown(engine::Vec2(540, 1000));
    host().touchMove(engine::Vec2(600, 1100));
    host().touchUp(engine::Vec2(600, 1100));
    EXPECT_EQ(piece(1)->getPosition(), before);
    EXPECT_EQ(tray()->squares.size(), 3u);
}

// ---- the background -------------------------------------------------------------------------

TEST_F(DragAndDrop, FinishesADropCutOffByTheBackgroundRightAfterTheReturn) {
    host().touchDown(pieceCentre(1));
    const engine::Vec2 corner = cellCorner(4, 4);
    host().touchMove(fingerFor(corner, 90));
    takeLog();
    host().enterBackground();
    // On a phone the end of the touch can reach the play screen while the app is away.
    play()->onTouchEnded(nullptr, nullptr);
    EXPECT_EQ(takeLog(), std::vector<std::string>{"Calling onTouchended -- selectedIndex : 1"});
    EXPECT_EQ(play()->heldSlot(), 1);
    EXPECT_EQ(code(4, 4), 0);

    host().enterForeground();
    host().advance(0.025);
    EXPECT_EQ(code(4, 4), 0);
    host().advance(0.05);
    EXPECT_EQ(play()->heldSlot(), -1);
    for (auto [r, c] : std::vector<std::pair<int, int>>{{4, 4}, {4, 5}, {5, 4}, {5, 5}}) EXPECT_EQ(code(r, c), 1);
    EXPECT_EQ(storedScore(), 4);
}

TEST_F(DragAndDrop, ATouchEndWhileTheLoopIsStoppedIsIgnoredAndTheDropCompletesFiftyMillisecondsAfterTheReturn) {
    host().touchDown(pieceCentre(1));
    host().touchMove(fingerFor(cellCorner(4, 4), 90));
    host().enterBackground();
    takeLog();
    // The window reports the end of the touch while the app is away: it reaches the play screen
    // at once, which leaves the piece held.
    host().touchUp(fingerFor(cellCorner(6, 6), 90));
    EXPECT_EQ(takeLog(), std::vector<std::string>{"Calling onTouchended -- selectedIndex : 1"});
    EXPECT_EQ(play()->heldSlot(), 1);
    EXPECT_EQ(code(4, 4), 0);

    host().enterForeground();
    host().advance(0.025);
    EXPECT_EQ(code(4, 4), 0) << "not at once after the return";
    EXPECT_EQ(play()->heldSlot(), 1);
    host().advance(0.025);
    // 0.05 s after the return, where the piece was last moved to (not where the touch ended).
    EXPECT_EQ(play()->heldSlot(), -1);
    for (auto [r, c] : std::vector<std::pair<int, int>>{{4, 4}, {4, 5}, {5, 4}, {5, 5}}) EXPECT_EQ(code(r, c), 1);
    EXPECT_EQ(code(6, 6), 0);
    EXPECT_EQ(tray()->squares.size(), 2u);
    EXPECT_EQ(storedScore(), 4);
    const std::vector<std::string> log = takeLog();
    EXPECT_EQ(countLines(log, "onTouchended -- selectedIndex : 1"), 1);
}

// ---- the fit test of one anchor -------------------------------------------------------------

// Boards drawn from a fixed sequence: every type at every anchor must agree with the board's own
// cell-by-cell test (the sum pre-filter may only save reads, never refuse a fit).
TEST_F(DragAndDrop, AgreesWithTheCellTestOnEveryTypeAndAnchor) {
    startPlay({.gameType = 1});
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    std::vector<engine::RefPtr<Square>> shapes;
    for (int t = 0; t < SquareCatalogue::kTypeCount; ++t) {
        Square* square = Square::create();
        square->createRandomSquare(t);
        square->type = t;
        shapes.emplace_back(square);
    }
    int fits = 0;
    for (int boardNo = 0; boardNo < 60; ++boardNo) {
        const unsigned fill = 20 + boardNo;  // percent
        for (int i = 0; i < 100; ++i) board()->model().setCode(i, next() % 100 < fill ? 1 : 0);
        for (int k = 0; k < 3; ++k) board()->model().setCode(next() % 100, -1);
        board()->model().resetSumArray();
        for (int t = 0; t < SquareCatalogue::kTypeCount; ++t) {
            if (t == SquareCatalogue::kSingleCellType) continue;
            const Square* square = shapes[static_cast<std::size_t>(t)].get();
            for (int r = 0; r < 10; ++r) {
                for (int c = 0; c < 10; ++c) {
                    const bool expected = board()->model().fits(t, r, c);
                    ASSERT_EQ(play()->couldPlaceInContentViewInPosition(square, r, c), expected)
                        << "type " << t << " at " << r << ", " << c << " on board " << boardNo;
                    fits += expected ? 1 : 0;
                }
            }
        }
    }
    EXPECT_GT(fits, 1000);  // the boards leave room often enough for the comparison to mean something
}

TEST_F(DragAndDrop, CountsTheSingleCellAsFittingWithoutLookingAtTheBoard) {
    Square* single = piece(0);
    fillBoardExcept({});
    EXPECT_TRUE(play()->couldPlaceInContentViewInPosition(single, 3, 3));
}
