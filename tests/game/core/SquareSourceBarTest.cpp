// The tray: dealing three pieces from the clock-seeded generator and laying them out in slots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CoreFixture.h"

namespace {

// Predicts each deal by seeding the same generator from the same clock, then compares the tray's
// pieces with it. The tests rest on one rule: the seed is the wall clock in whole seconds, so a
// prediction holds until the second changes. Moving the host's clock gives a new deal, and
// emptyTray() followed by loadSquare() makes an existing tray deal again. The expected slot places
// are computed from the tray's width and height, so one helper serves phone and tablet.
std::vector<int> predictedDeal() {
    // srand48 resets the process-wide generator, so calling this twice within a second gives the
    // same answer. The cast drops the fraction: 100.2 and 100.9 both seed with 100.
    srand48(static_cast<long>(engine::WallClock::time()));
    std::vector<int> out;
    // The remainder lies in 0 to 18, the valid catalogue types. The draws are taken in slot order.
    for (int i = 0; i < 3; ++i) out.push_back(static_cast<int>(lrand48() % 19));
    return out;
}

// Keeps the order of the list, which is the slot order, so two deals compare equal just when each
// slot holds the same type.
std::vector<int> typesOf(const SquareSourceBar* tray) {
    std::vector<int> out;
    for (const auto& s : tray->squares) out.push_back(s->type);
    return out;
}

// What the play screen does when the last piece is placed: the pieces leave list and screen.
void emptyTray(SquareSourceBar* tray) {
    // The piece list and the tray's children are separate, so both must be emptied. Clearing the
    // list first would leave nothing to loop over, and the old pieces would stay as children
    // beside the three new ones.
    for (const auto& s : tray->squares) s->removeFromParent();
    tray->squares.clear();
}

// An ASSERT that fails in here leaves this helper but not the test that called it.
void expectSlots(const SquareSourceBar* tray, float w, float trayHeight) {
    ASSERT_EQ(tray->squares.size(), 3u);
    // For a width of 1080 the centres are 270 - 50 = 220, 540 and 810 + 50 = 860. The outer slots
    // are pushed 50 towards the edges.
    const float centres[3] = {w / 4 - 50, w / 2, 3 * w / 4 + 50};
    for (int slot = 0; slot < 3; ++slot) {
        const Square* s = tray->squares[slot].get();
        const engine::Size size = s->getContentSize();
        // A piece's position is its lower left corner, hence the half width taken off. A piece 228
        // wide in the middle slot of a 1080 tray stands at 540 - 114 = 426.
        EXPECT_FLOAT_EQ(s->getPositionX(), centres[slot] - size.width / 2) << "slot " << slot;
        EXPECT_FLOAT_EQ(s->getPositionY(), trayHeight / 2 - size.height / 2 + 82) << "slot " << slot;
        // The home position must match the place the piece was laid out at.
        EXPECT_EQ(s->homePosition, s->getPosition());
    }
}

}  // namespace

using Tray = CoreTest;

TEST_F(Tray, ANewTrayHoldsThreePiecesDealtFromTheClockInTaggedSlots) {
    // Holds just as long as the clock stays within the same second until makeTray() has dealt.
    const std::vector<int> expected = predictedDeal();
    SquareSourceBar* tray = makeTray();
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->getContentSize(), engine::Size(1080, 428));
    EXPECT_EQ(tray->getOpacity(), 0);
    EXPECT_EQ(typesOf(tray), expected);
    // Must stop the test here, since the loop indexes three pieces.
    ASSERT_EQ(tray->squares.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const Square* s = tray->squares[i].get();
        EXPECT_EQ(s->getTag(), i);
        EXPECT_EQ(s->getParent(), tray);
        EXPECT_EQ(s->cellCount, SquareCatalogue::shape(expected[i]).cellCount);
        EXPECT_EQ(s->getChildrenCount(), static_cast<std::size_t>(s->cellCount));
        EXPECT_FLOAT_EQ(s->getScale(), 1.0f);
    }
    EXPECT_EQ(tray->getChildrenCount(), 3u);
    std::vector<std::string> log;
    // Other parts may log too, so only lines that begin with one of the two prefixes are kept.
    // rfind(text, 0) == 0 is a starts-with test.
    for (const std::string& line : host->takeLog()) {
        if (line.rfind("loading", 0) == 0 || line.rfind("type ", 0) == 0) log.push_back(line);
    }
    // The order matters: one loading line, then one line for each piece in slot order.
    const std::vector<std::string> want = {"loading new squares....", "type " + std::to_string(expected[0]),
                                           "type " + std::to_string(expected[1]),
                                           "type " + std::to_string(expected[2])};
    EXPECT_EQ(log, want);
}

TEST_F(Tray, LaysPiecesOutAroundTheQuarterPointsEightyTwoAboveTheMiddle) {
    SquareSourceBar* tray = makeTray();
    expectSlots(tray, 1080, 428);
}

TEST_F(Tray, PutsASingleCellInTheFirstSlotAtItsPhonePlace) {
    // Find a second whose deal starts with the single cell.
    for (int s = 0; s < 500 && predictedDeal()[0] != 17; ++s) host->advance(1.0);
    // The search gives up after 500 seconds, so this tells a fruitless search apart from a
    // misplaced piece.
    ASSERT_EQ(predictedDeal()[0], 17);
    SquareSourceBar* tray = makeTray();
    // The cell is 44 by 44: x = 220 - 22 = 198 and y = 428 / 2 - 22 + 82 = 274.
    EXPECT_EQ(tray->squares[0]->getPosition(), engine::Vec2(198, 274));
}

TEST_F(Tray, TwoDealsWithinOneSecondRepeatEachOther) {
    SquareSourceBar* tray = makeTray();
    const std::vector<int> first = typesOf(tray);
    emptyTray(tray);
    // Seeds again from the clock, which has not moved since the first deal, so the same three
    // types come back. Carrying on with the old random sequence would fail the next check.
    tray->loadSquare();
    EXPECT_EQ(typesOf(tray), first);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tray->squares[i]->getTag(), i);
    EXPECT_EQ(tray->getChildrenCount(), 3u);

    // A later second deals differently at some point.
    bool differs = false;
    // Two different seeds may happen to deal the same three types, so a single later second would
    // prove little. One difference within ten seconds is enough.
    for (int s = 0; s < 10 && !differs; ++s) {
        host->advance(1.0);
        emptyTray(tray);
        tray->loadSquare();
        differs = typesOf(tray) != first;
    }
    EXPECT_TRUE(differs);
}

// Overrides the frame size the fixture starts with, so that makeTray() builds the tray for a
// tablet screen.
class TrayOnATablet : public CoreTest {
protected:
    std::pair<float, float> frameSize() const override { return {1536, 2048}; }
};

TEST_F(TrayOnATablet, IsTallerOnATablet) {
    SquareSourceBar* tray = makeTray();
    EXPECT_EQ(tray->getContentSize(), engine::Size(1536, 518));
    // With these sizes the centres are 334, 768 and 1202, and a single cell would stand at y = 259
    // - 22 + 82 = 319.
    expectSlots(tray, 1536, 518);
}
