// Forgiving edges: with the player features on, a drop takes the cell nearest to where the piece
// is drawn and a piece over an edge or a corner by less than half a cell lands on the board; a
// refused drop's warning shows where it was aimed. With the features off every corner maps in
// steps of 88 as the game's own rule says.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "play/HelpLayer.h"
#include "play/LandingPreview.h"
#include "play/PlayFeatures.h"
#include "play/PlayerAids.h"
#include "tests/game/play/PlayFixture.h"

namespace {

// What one drop does: the anchor it lands on, or (-1, -1) and the line logged for the put-back.
struct Outcome {
    int row;
    int col;
    const char* line;
};

struct EdgeCase {
    const char* what;
    int type;  // 8: the square of four, 17: the single cell
    float dx;  // the piece's lower-left corner, in board coordinates
    float dy;
    Outcome classic;    // the features off
    Outcome forgiving;  // the features on
    // With the features on and the drop refused: the cells the warning outline covers.
    std::vector<int> aimedCells;
};

constexpr Outcome kOffBoard{-1, -1, "not in content view"};
constexpr Outcome kNoSpace{-1, -1, "no enough space"};

const EdgeCase kCases[] = {
    // Less than half a cell over an edge or a corner: pulled onto the board.
    {"left_edge_40_over", 8, -40, 300, {3, 0, ""}, {3, 0, ""}, {}},
    {"right_edge_40_over", 8, 776, 300, kNoSpace, {3, 8, ""}, {}},
    {"bottom_edge_40_over", 8, 300, -40, {0, 3, ""}, {0, 3, ""}, {}},
    {"top_edge_40_over", 8, 300, 776, kNoSpace, {8, 3, ""}, {}},
    {"lower_left_corner_40_over", 8, -40, -40, kOffBoard, {0, 0, ""}, {}},
    {"lower_right_corner_40_over", 8, 776, -40, kNoSpace, {0, 8, ""}, {}},
    {"upper_left_corner_40_over", 8, -40, 776, kNoSpace, {8, 0, ""}, {}},
    {"upper_right_corner_40_over", 8, 776, 776, kNoSpace, {8, 8, ""}, {}},
    // More than half a cell over: still refused, the warning where it was aimed.
    {"left_edge_50_over", 8, -50, 300, kOffBoard, kOffBoard, {30, 40}},
    {"right_edge_50_over", 8, 786, 300, kNoSpace, kNoSpace, {39, 49}},
    {"bottom_edge_50_over", 8, 300, -50, kOffBoard, kOffBoard, {3, 4}},
    {"top_edge_50_over", 8, 300, 786, kNoSpace, kNoSpace, {93, 94}},
    {"lower_left_corner_50_over", 8, -50, -50, kOffBoard, kOffBoard, {0}},
    {"upper_right_corner_50_over", 8, 786, 786, kNoSpace, kNoSpace, {99}},
    // On the board: the cell it is drawn over, not the 88-point step's.
    {"13_into_column_8_stays_there", 17, 749, 300, {3, 9, ""}, {3, 8, ""}, {}},
    {"cell_9_9_by_its_pitch", 17, 828, 828, {9, 9, ""}, {9, 9, ""}, {}},
    {"44_9_into_row_0", 17, 300, 44.9f, {0, 3, ""}, {0, 3, ""}, {}},
};

class ForgivingEdges : public PlayTest, public ::testing::WithParamInterface<EdgeCase> {
protected:
    void start(bool featuresOn) {
        PlayFeatures::setOn(featuresOn);
        startPlay();
        // A fresh data folder shows the first plays' help over the board; this test is about drops.
        play()->removeChildByName(HelpLayer::kName, true);
        play()->aids().setOn(featuresOn);
        deal({GetParam().type, 17, 17});
    }
    void TearDown() override {
        PlayFeatures::setOn(false);
        PlayTest::TearDown();
    }
    // Holds the piece of slot 0 with its corner at (dx, dy) on the board, one frame for the aids.
    void hold() {
        const EdgeCase& c = GetParam();
        const engine::Vec2 corner = board()->getPosition() + engine::Vec2(c.dx, c.dy);
        finger_ = fingerFor(corner, piece(0)->getContentSize().width);
        host().touchDown(pieceCentre(0));
        host().touchMove(finger_);
        host().advance(1.0 / 40);
        takeLog();
    }
    // Lets go; answers the drop's own lines.
    std::vector<std::string> release() {
        host().touchUp(finger_);
        std::vector<std::string> lines;
        for (const std::string& line : takeLog()) {
            if (line.rfind("Calling onTouchended", 0) == 0 || line.rfind("onTouchended", 0) == 0) continue;
            lines.push_back(line);
        }
        return lines;
    }
    void expectDrop(const Outcome& expected, const std::vector<std::string>& lines) {
        const SquareShape& shape = SquareCatalogue::shape(GetParam().type);
        if (expected.row >= 0) {
            for (int k = 0; k < shape.cellCount; ++k) {
                const SquareCell& cell = shape.cells[static_cast<std::size_t>(k)];
                EXPECT_EQ(code(expected.row + cell.row, expected.col + cell.col), 1)
                    << "cell " << cell.row << "," << cell.col << " of the piece on " << expected.row << ","
                    << expected.col;
            }
            EXPECT_EQ(tray()->squares.size(), 2u);
            EXPECT_TRUE(lines.empty()) << lines.front();
        } else {
            for (int codeHere : board()->model().contentArray()) EXPECT_EQ(codeHere, 0);
            EXPECT_EQ(tray()->squares.size(), 3u);
            EXPECT_EQ(lines, std::vector<std::string>{expected.line});
        }
    }
    // Visible warning sprites, as board positions.
    std::vector<int> warningCells() const {
        std::vector<int> out;
        const engine::Node* layer = play()->aids().warningLayer();
        for (const engine::Node* child : layer->getChildren()) {
            const auto* sprite = dynamic_cast<const engine::Sprite*>(child);
            if (!sprite || !sprite->isVisible()) continue;
            out.push_back(static_cast<int>(sprite->getPositionY() / 92) * 10 +
                          static_cast<int>(sprite->getPositionX() / 92));
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    engine::Vec2 finger_;
};

TEST_P(ForgivingEdges, WithTheFeaturesOffTheCornerMapsInStepsOf88) {
    start(false);
    ASSERT_FALSE(play()->dropRules().isForgiving());
    hold();
    expectDrop(GetParam().classic, release());
}

TEST_P(ForgivingEdges, WithTheFeaturesOnThePieceLandsOnTheCellItIsDrawnOver) {
    start(true);
    ASSERT_TRUE(play()->dropRules().isForgiving());
    hold();
    const EdgeCase& c = GetParam();
    const LandingPreview& preview = play()->aids().preview();
    const bool lands = c.forgiving.row >= 0;
    // The preview and the drop answer alike.
    EXPECT_EQ(preview.fits, lands);
    if (lands) {
        EXPECT_EQ(preview.row, c.forgiving.row);
        EXPECT_EQ(preview.col, c.forgiving.col);
        EXPECT_TRUE(warningCells().empty());
    } else {
        std::vector<int> aimed = preview.cells;
        std::sort(aimed.begin(), aimed.end());
        EXPECT_EQ(aimed, c.aimedCells);
        EXPECT_EQ(warningCells(), c.aimedCells);
    }
    expectDrop(c.forgiving, release());
}

INSTANTIATE_TEST_SUITE_P(EdgesAndCorners, ForgivingEdges, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.what); });

}  // namespace
