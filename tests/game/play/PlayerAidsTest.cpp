// The player aids on the real play screen: the landing preview agrees with the drop on every
// cell for every piece, lines about to clear glow, pieces that fit nowhere are dimmed, and the
// aids keep to their own nodes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DesktopPlay.h"
#include "core/SquareCatalogue.h"
#include "engine/host/KeyboardCursor.h"
#include "engine/scene/Sprite.h"
#include "play/LandingPreview.h"
#include "play/PlayerAids.h"
#include "tests/game/play/PlayFixture.h"
#include "tests/support/TempFolder.h"

namespace {

using Codes = std::array<std::int32_t, 100>;

// The store's folder in memory when the machine has one: the agreement tests make thousands of
// drops, each storing its score durably, which on a disk is nearly all of their time.
std::string memoryFolder() { return ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : ""; }

}  // namespace

class PlayerAidsTest : public PlayTest {
protected:
    void start(int gameType, int theme = 0) {
        PlayOptions options;
        options.gameType = gameType;
        options.theme = theme;
        options.writablePath = folder_.path();
        startPlay(options);
        aids().setOn(true);
    }
    PlayerAids& aids() const { return play()->aids(); }

    // The runner's touches of `place` without the release: the piece stays held over the cell.
    void hold(int slot, int row, int col) {
        ASSERT_TRUE(play()->touchesToPlace(slot, row, col, down_, up_)) << "no piece in slot " << slot;
        host().touchDown(down_);
        host().touchMove(up_);
    }
    void release() { host().touchUp(up_); }

    // Where the visible sprites of that picture on an aid layer are (their lower-left corners in
    // the layer's space), in the order they were made.
    static std::vector<engine::Vec2> shown(const engine::Node* layer, const std::string& picture) {
        std::vector<engine::Vec2> out;
        if (!layer) return out;
        for (const engine::Node* child : layer->getChildren()) {
            const auto* sprite = dynamic_cast<const engine::Sprite*>(child);
            if (sprite && sprite->isVisible() && sprite->getFileName() == picture) out.push_back(sprite->getPosition());
        }
        return out;
    }
    // Board positions (row x 10 + column) of visible sprites of that picture on the layers that
    // are placed at the board's corner.
    std::vector<int> shownCells(const std::string& picture) const {
        std::vector<int> out;
        std::vector<engine::Vec2> corners = shown(aids().previewLayer(), picture);
        for (const engine::Vec2& p : shown(aids().warningLayer(), picture)) corners.push_back(p);
        for (const engine::Vec2& p : corners) {
            out.push_back(static_cast<int>(p.y / 92) * 10 + static_cast<int>(p.x / 92));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::vector<int> lineCells(const std::vector<int>& rows, const std::vector<int>& cols) {
        std::vector<int> out;
        for (int p = 0; p < 100; ++p) {
            if (std::count(rows.begin(), rows.end(), p / 10) || std::count(cols.begin(), cols.end(), p % 10))
                out.push_back(p);
        }
        return out;
    }
    // Keeps the board as the test laid it: no count-up left to move Difficult's barriers.
    void stopTheCountUp() {
        play()->unschedule(GameViewScene::kRefreshScoreKey);
        PlaySetUp::setBarriersDue(*play(), false);
        GameCommon::getInstance()->setScore(0, play()->currentGameType());
    }

    engine::Vec2 down_, up_;
    bptest::TempFolder folder_{"bptest-aids", memoryFolder()};
};

// ---- the preview agrees with the drop ----------------------------------------------------------

// For every piece on every cell: the preview names the cell the drop then uses, and says "fits"
// exactly when the drop is taken; a taken drop fills the preview's cells and clears its lines.
class PreviewAgreement : public PlayerAidsTest {
protected:
    // The erasers as laid for the test, (row, column, kind); they are laid again before each drop.
    void checkEveryCellAndPiece(const std::vector<std::array<int, 3>>& erasers = {}) {
        const Codes layout = board()->model().contentArray();
        int taken = 0, refused = 0, cleared = 0, takenByErasers = 0;
        for (int type = 0; type < SquareCatalogue::kTypeCount; ++type) {
            for (int position = 0; position < 100; ++position) {
                const int row = position / 10, col = position % 10;
                for (int p = 0; p < 100; ++p) {
                    board()->model().setCode(p, layout[static_cast<std::size_t>(p)]);
                    if (board()->model().hasEraser(p)) board()->removeEraser(p / 10, p % 10);
                }
                for (const auto& [r, c, kind] : erasers) board()->putEraser(r, c, kind);
                board()->model().resetSumArray();
                // Single cells behind it, so the tray never empties and deals at random.
                deal({type, 17, 17});
                hold(0, row, col);
                const LandingPreview preview = aids().preview();
                ASSERT_TRUE(preview.held);
                ASSERT_TRUE(preview.onBoard) << "type " << type << " at " << row << "," << col;
                ASSERT_EQ(preview.row, row);
                ASSERT_EQ(preview.col, col);

                release();
                stopTheCountUp();
                const bool placed = tray()->squares.size() == 2;
                ASSERT_EQ(placed, preview.fits) << "type " << type << " at " << row << "," << col;
                Codes expected = layout;
                if (placed) {
                    ++taken;
                    ASSERT_EQ(preview.cells.size(), static_cast<std::size_t>(SquareCatalogue::shape(type).cellCount));
                    for (int cell : preview.cells) expected[static_cast<std::size_t>(cell)] = 1;
                    // What the drop empties: the completed lines and what the erasers take.
                    for (int p = 0; p < 100; ++p) {
                        if (preview.completedRows.test(static_cast<std::size_t>(p / 10)) ||
                            preview.completedCols.test(static_cast<std::size_t>(p % 10)) ||
                            preview.taken.test(static_cast<std::size_t>(p))) {
                            expected[static_cast<std::size_t>(p)] = 0;
                        }
                    }
                    ASSERT_EQ(board()->model().removeRows(), preview.rows)
                        << "type " << type << " at " << row << "," << col;
                    ASSERT_EQ(board()->model().removeCols(), preview.cols)
                        << "type " << type << " at " << row << "," << col;
                    if (!preview.rows.empty() || !preview.cols.empty()) ++cleared;
                    if (preview.taken.any()) ++takenByErasers;
                } else {
                    ++refused;
                    EXPECT_TRUE(preview.rows.empty() && preview.cols.empty() && preview.taken.none());
                }
                ASSERT_EQ(board()->model().contentArray(), expected) << "type " << type << " at " << row << "," << col;
            }
        }
        // The layouts are made so that every outcome occurs many times.
        EXPECT_GT(taken, 300);
        EXPECT_GT(refused, 300);
        EXPECT_GT(cleared, 5);
        if (!erasers.empty()) {
            EXPECT_GT(takenByErasers, 5);
        }
    }
};

TEST_F(PreviewAgreement, HoldsOnEveryCellForEveryPieceOnABoardWithBarriers) {
    start(1);
    // Rows 0 and 8 one or two cells short, column 2 nearly full, a scatter in the middle.
    setBoard({
        "..#.......",
        "###.######",
        "..#.......",
        "..#..#....",
        "..#.#.#...",
        "..#..#....",
        "..........",
        "..#.......",
        "..#.......",
        "##.#.####.",
    });
    board()->setBadCells({4, 47, 93});
    checkEveryCellAndPiece();
}

TEST_F(PreviewAgreement, HoldsOnEveryCellForEveryPieceOnANormalBoard) {
    start(0);
    setBoard({
        "#########.",
        "#.........",
        "#...##....",
        "#...##....",
        "#.........",
        "..........",
        "####.#####",
        "#.........",
        "#.........",
        "#.......##",
    });
    checkEveryCellAndPiece();
}

TEST_F(PreviewAgreement, HoldsOnEveryCellForEveryPieceOnABoardWithErasers) {
    start(2);
    // Rows 1 and 6 and column 8 a cell or two short; a row, a column and a cross eraser in them.
    setBoard({
        "........#.",
        "........#.",
        "........#.",
        "###.######",
        "........#.",
        "....#.....",
        "........#.",
        "........#.",
        "##.######.",
        "........#.",
    });
    checkEveryCellAndPiece({{1, 0, 0}, {6, 5, 1}, {2, 8, 2}});
}

TEST_F(PlayerAidsTest, PreviewHasNoTargetWhereTheDropFindsNoCell) {
    start(0);
    deal({8, 17, 17});
    host().touchDown(pieceCentre(0));
    // Far above the board: the drop would log "not in content view".
    host().touchMove(engine::Vec2(540, 1900));
    EXPECT_TRUE(aids().preview().held);
    EXPECT_FALSE(aids().preview().onBoard);
    EXPECT_FALSE(aids().preview().fits);
    EXPECT_TRUE(shownCells(PlayerAids::warningPicture(0)).empty());
    host().touchUp(engine::Vec2(540, 1900));
    EXPECT_TRUE(hasLine(takeLog(), "not in content view"));
    EXPECT_FALSE(aids().preview().held);
}

TEST_F(PlayerAidsTest, PreviewFollowsTheDesktopKeyboardCursor) {
    // Keyboard play makes the touches a mouse makes; the preview sits on the cursor cell, and the
    // drop lands where it showed.
    start(0);
    deal({8, 17, 17});
    auto board = std::make_shared<DesktopPlay>();
    engine::KeyboardCursor keys(board, [this](engine::KeyboardCursor::Phase phase, const engine::Vec2& p) {
        switch (phase) {
            case engine::KeyboardCursor::Phase::Began: host().touchDown(p); break;
            case engine::KeyboardCursor::Phase::Moved: host().touchMove(p); break;
            case engine::KeyboardCursor::Phase::Ended: host().touchUp(p); break;
        }
    });
    ASSERT_TRUE(keys.pick(0));
    EXPECT_EQ(aids().preview().row, 4);
    EXPECT_EQ(aids().preview().col, 4);
    for (const auto& [dRow, dCol] : std::vector<std::pair<int, int>>{{3, 4}, {-2, -1}, {-5, 0}}) {
        keys.move(dRow, dCol);
        ASSERT_TRUE(aids().preview().onBoard);
        EXPECT_EQ(aids().preview().row, keys.row());
        EXPECT_EQ(aids().preview().col, keys.col());
    }
    const std::vector<int> cells = aids().preview().cells;
    ASSERT_TRUE(aids().preview().fits);
    keys.drop();
    for (int p : cells) EXPECT_EQ(code(p / 10, p % 10), 1) << "cell " << p;
}

// ---- lines about to clear -----------------------------------------------------------------------

struct LineCase {
    const char* what;
    int gameType;
    std::vector<std::string> board;  // top row (9) first
    std::vector<int> barriers;       // Difficult only
    int type;
    int row;
    int col;
    std::vector<int> rows;
    std::vector<int> cols;
};

class LineHighlight : public PlayerAidsTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineHighlight, GlowsOnEveryCellOfTheLinesTheDropWouldComplete) {
    const LineCase& c = GetParam();
    start(c.gameType);
    setBoard(c.board);
    if (!c.barriers.empty()) board()->setBadCells({c.barriers[0], c.barriers[1], c.barriers[2]});
    deal({c.type, 17, 17});
    hold(0, c.row, c.col);
    const LandingPreview& preview = aids().preview();
    ASSERT_TRUE(preview.fits);
    EXPECT_EQ(preview.rows, c.rows);
    EXPECT_EQ(preview.cols, c.cols);
    EXPECT_EQ(shownCells(PlayerAids::glowPicture(0)), lineCells(c.rows, c.cols));
    // The landing cells show the piece's colour, and nothing warns.
    EXPECT_EQ(shownCells(SquareCatalogue::shape(c.type).colorImage).size(),
              static_cast<std::size_t>(SquareCatalogue::shape(c.type).cellCount));
    EXPECT_TRUE(shownCells(PlayerAids::warningPicture(0)).empty());

    // Let go: exactly those lines are cleared.
    release();
    EXPECT_EQ(board()->model().removeRows(), c.rows);
    EXPECT_EQ(board()->model().removeCols(), c.cols);
    EXPECT_TRUE(shownCells(PlayerAids::glowPicture(0)).empty());
}

const std::vector<std::string> kEmpty(10, "..........");

std::vector<std::string> withRows(std::vector<std::string> rows, const std::vector<std::pair<int, std::string>>& set) {
    for (const auto& [row, text] : set) rows[static_cast<std::size_t>(9 - row)] = text;
    return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Boards, LineHighlight,
    ::testing::Values(
        LineCase{"OneRow", 0, withRows(kEmpty, {{2, "#######.##"}}), {}, 17, 2, 7, {2}, {}},
        LineCase{"TwoRows", 0, withRows(kEmpty, {{3, "######.###"}, {4, "######.###"}}), {}, 16, 3, 6, {3, 4}, {}},
        LineCase{"ACross",
                 0,
                 {"..#.......", "..#.......", "..#.......", "..#.......", "##.#######", "..#.......", "..#.......",
                  "..#.......", "..#.......", "..#......."},
                 {},
                 17,
                 5,
                 2,
                 {5},
                 {2}},
        LineCase{"NoneWhenAFullerLineHoldsABarrier",
                 1,
                 withRows(kEmpty, {{6, "########.."}}),
                 {69, 0, 99},
                 17,
                 6,
                 8,
                 {},
                 {}},
        LineCase{"NoneWhenTheLineStaysShort", 0, withRows(kEmpty, {{2, "######..##"}}), {}, 17, 2, 7, {}, {}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.what); });

struct EraserCase {
    const char* what;
    std::array<int, 3> eraser;  // row, column, kind (0 row, 1 column, 2 cross)
    std::vector<int> rows;      // every row and column the drop would clear
    std::vector<int> cols;
    std::vector<int> taken;  // cells the eraser takes beyond row 5
};

class EraserMarks : public PlayerAidsTest, public ::testing::WithParamInterface<EraserCase> {};

// Row 5 one cell short at (5, 3); the single cell completes it and the eraser in it fires.
TEST_P(EraserMarks, MarkTheCellsAnEraserWouldTakeWithIt) {
    const EraserCase& c = GetParam();
    start(2, 4);
    setBoard(withRows(kEmpty, {{5, "###.######"}}));
    for (int p = 0; p < 100; ++p) {
        if (board()->model().hasEraser(p)) board()->removeEraser(p / 10, p % 10);
    }
    board()->putEraser(c.eraser[0], c.eraser[1], c.eraser[2]);
    deal({17, 17, 17});
    hold(0, 5, 3);
    const LandingPreview& preview = aids().preview();
    ASSERT_TRUE(preview.fits);
    EXPECT_EQ(preview.rows, c.rows);
    EXPECT_EQ(preview.cols, c.cols);
    EXPECT_EQ(shownCells(PlayerAids::glowPicture(4)), lineCells({5}, {}));
    EXPECT_EQ(shownCells(PlayerAids::takenPicture(4)), c.taken);
}

std::vector<int> cellsOf(int rowFrom, int rowTo, int colFrom, int colTo, int skipRow) {
    std::vector<int> out;
    for (int r = rowFrom; r <= rowTo; ++r) {
        for (int col = colFrom; col <= colTo; ++col) {
            if (r != skipRow) out.push_back(r * 10 + col);
        }
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EraserMarks,
    ::testing::Values(EraserCase{"RowEraserTakesTheRowsBesideIt", {5, 0, 0}, {5, 4, 6}, {}, cellsOf(4, 6, 0, 9, 5)},
                      EraserCase{"ColumnEraserTakesItsColumnAndTheNeighbours",
                                 {5, 8, 1},
                                 {5},
                                 {8, 7, 9},
                                 [] {
                                     std::vector<int> out;
                                     for (int r = 0; r < 10; ++r) {
                                         for (int col : {7, 8, 9}) {
                                             if (r != 5) out.push_back(r * 10 + col);
                                         }
                                     }
                                     return out;
                                 }()},
                      EraserCase{"CrossEraserTakesItsSquare", {5, 7, 2}, {5}, {}, cellsOf(3, 7, 5, 9, 5)}),
    [](const ::testing::TestParamInfo<EraserCase>& info) { return std::string(info.param.what); });

TEST_F(PlayerAidsTest, OutlinesTheCellsInTheWarningColourWhereTheDropIsRefused) {
    start(0, 3);
    setBoard(withRows(kEmpty, {{4, "....#....."}}));
    deal({8, 17, 17});
    hold(0, 3, 3);  // the square of four over (3..4, 3..4): (4, 4) is taken
    EXPECT_FALSE(aids().preview().fits);
    EXPECT_EQ(shownCells(PlayerAids::warningPicture(3)), (std::vector<int>{33, 34, 43, 44}));
    // Over the held piece, so that it cannot hide the refusal.
    EXPECT_EQ(shown(aids().warningLayer(), PlayerAids::warningPicture(3)).size(), 4u);
    EXPECT_TRUE(shown(aids().previewLayer(), PlayerAids::warningPicture(3)).empty());
    EXPECT_EQ(aids().warningLayer()->getPosition(), board()->getPosition());
    EXPECT_TRUE(shownCells(SquareCatalogue::shape(8).colorImage).empty());
    EXPECT_TRUE(shownCells(PlayerAids::glowPicture(3)).empty());
}

// ---- pieces that fit nowhere --------------------------------------------------------------------

TEST_F(PlayerAidsTest, DimsTheTrayPiecesThatFitNowhereTheMomentTheBoardChanges) {
    start(0);
    // Room for a lying two at (0, 0) and single cells, nothing more; filling (9, 9) completes no
    // line.
    fillBoardExcept({{0, 0}, {0, 1}, {9, 9}, {9, 7}, {7, 9}});
    deal({17, 18, 15});

    // The single cell dropped on (9, 9): of the two left, only the lying two fits.
    host().touchDown(pieceCentre(0));
    host().touchMove(fingerFor(cellCorner(9, 9), piece(0)->getContentSize().width));
    host().touchUp(fingerFor(cellCorner(9, 9), piece(0)->getContentSize().width));
    ASSERT_EQ(tray()->squares.size(), 2u);
    EXPECT_EQ(aids().slotsThatFitNowhere(), std::vector<int>{0});
    EXPECT_EQ(shownGameOver(), nullptr);

    // A veil over each of the nine cells of the square of nine, none over the two.
    const Square* nine = piece(0);
    std::vector<engine::Vec2> expected;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            expected.push_back(nine->homePosition +
                               engine::Vec2(46.0f * static_cast<float>(c), 46.0f * static_cast<float>(r)));
    }
    std::vector<engine::Vec2> veils = shown(aids().dimLayer(), PlayerAids::dimPicture(0));
    const auto order = [](const engine::Vec2& a, const engine::Vec2& b) {
        return a.y < b.y || (a.y == b.y && a.x < b.x);
    };
    std::sort(veils.begin(), veils.end(), order);
    std::sort(expected.begin(), expected.end(), order);
    EXPECT_EQ(veils, expected);
    EXPECT_EQ(aids().dimLayer()->getPosition(), tray()->getPosition());

    // Picked up, the dimmed piece takes its veil along; put back, the veil returns.
    host().touchDown(pieceCentre(0));
    EXPECT_TRUE(shown(aids().dimLayer(), PlayerAids::dimPicture(0)).empty());
    host().touchMove(engine::Vec2(540, 1900));
    host().touchUp(engine::Vec2(540, 1900));
    EXPECT_EQ(shown(aids().dimLayer(), PlayerAids::dimPicture(0)).size(), 9u);
}

// ---- on and off, and their own nodes ------------------------------------------------------------

TEST_F(PlayerAidsTest, ShowNothingWhenOffAndKeepToTheirOwnNodes) {
    start(0);
    deal({8, 17, 17});
    hold(0, 4, 4);
    ASSERT_TRUE(aids().preview().fits);
    EXPECT_EQ(shownCells(SquareCatalogue::shape(8).colorImage).size(), 4u);
    // Beside the board on the play layer; the board keeps its hundred cells, the tray its pieces.
    EXPECT_EQ(aids().previewLayer()->getParent(), play());
    EXPECT_EQ(aids().overTrayLayer()->getParent(), play());
    EXPECT_EQ(board()->getChildrenCount(), 100u);
    EXPECT_EQ(tray()->getChildrenCount(), 3u);
    EXPECT_TRUE(aids().previewLayer()->getName().empty());

    aids().setOn(false);
    EXPECT_FALSE(aids().preview().held);
    EXPECT_TRUE(shownCells(SquareCatalogue::shape(8).colorImage).empty());
    host().touchMove(up_ + engine::Vec2(92, 0));
    EXPECT_FALSE(aids().preview().held);
    EXPECT_TRUE(shownCells(SquareCatalogue::shape(8).colorImage).empty());
    release();
}

TEST_F(PlayerAidsTest, StartOffUnlessAHostTurnsThemOnAndFollowANewGame) {
    EXPECT_FALSE(PlayerAids::onByDefault());
    start(0);
    ASSERT_NE(aids().previewLayer(), nullptr);
    play()->setContentView();
    // The new game's board is drawn under the new preview layer, and the tray above it.
    const auto& children = play()->getChildren();
    const auto at = [&](const engine::Node* node) {
        return std::find(children.begin(), children.end(), node) - children.begin();
    };
    EXPECT_LT(at(board()), at(aids().previewLayer()));
    EXPECT_LT(at(aids().previewLayer()), at(tray()));
    // The dimming draws above the tray by its z-order.
    EXPECT_GT(aids().overTrayLayer()->getLocalZOrder(), tray()->getLocalZOrder());
    deal({17, 17, 17});
    hold(0, 0, 0);
    EXPECT_TRUE(aids().preview().fits);
}
