// Building a piece: its cells, their places, sizes and pictures, its content size and count.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "CoreFixture.h"
#include "core/Square.h"

using SquareBuild = CoreTest;

// Builds pieces in a live scene and reads them back through their child nodes. Each test creates
// an empty Square, adds it to the scene, calls createRandomSquare() with a type and compares the
// children with the catalogue's offsets times 46 or with written-out coordinates. Positions are
// gathered into sets, so the order in which cells are added does not matter. The log is checked as
// well, since the type is reported there even when nothing can be built.
TEST_F(SquareBuild, BuildsEveryTypeFromSmallCellsAtPitchFortySix) {
    for (int t = 0; t < SquareCatalogue::kTypeCount; ++t) {
        SCOPED_TRACE("type " + std::to_string(t));
        Square* square = Square::create();
        ASSERT_NE(square, nullptr);
        scene->addChild(square);
        // Despite its name, this call is given the type and builds that one.
        square->createRandomSquare(t);
        const SquareShape& shape = SquareCatalogue::shape(t);
        EXPECT_EQ(square->cellCount, shape.cellCount);
        EXPECT_EQ(square->getContentSize(), engine::Size(shape.width, shape.height));
        EXPECT_EQ(square->getOpacity(), 0);

        std::set<std::pair<float, float>> expected, got;
        // The column gives x and the row gives y. Type 0 has cells at x = 0, 46, 92, 138 and 184,
        // and the last one ends at 184 + 44 = 228, the content width.
        for (int k = 0; k < shape.cellCount; ++k)
            expected.insert({shape.cells[k].col * 46.0f, shape.cells[k].row * 46.0f});
        // The sets compared below would merge two cells at the same place, so the number of
        // children has to be checked separately.
        ASSERT_EQ(square->getChildrenCount(), static_cast<std::size_t>(shape.cellCount));
        for (engine::Node* child : square->getChildren()) {
            // Gives null for a child that is not a Cell, and the ASSERT then stops before the
            // pointer is used.
            auto* cell = dynamic_cast<Cell*>(child);
            ASSERT_NE(cell, nullptr);
            got.insert({cell->getPositionX(), cell->getPositionY()});
            EXPECT_EQ(cell->getContentSize(), engine::Size(44, 44));
            ASSERT_NE(cell->clipImage, nullptr);
            EXPECT_EQ(cell->clipImage->getFileName(), shape.colorImage);
            // The picture is scaled to half, while the cell's own content size stays 44.
            EXPECT_FLOAT_EQ(cell->clipImage->getScale(), 0.5f);
            EXPECT_EQ(cell->effectImage, nullptr);
        }
        EXPECT_EQ(got, expected);
        const std::vector<std::string> log = host->takeLog();
        // Looks for the whole line, so "type 10" cannot stand in for "type 1". Other lines may
        // surround it.
        EXPECT_NE(std::find(log.begin(), log.end(), "type " + std::to_string(t)), log.end());
        // Takes the piece out again so that the scene does not fill up over the 19 rounds.
        square->removeFromParent();
    }
}

TEST_F(SquareBuild, CornerTypesLeaveTheirAnchorCornerEmpty) {
    struct Case {
        int type;
        std::set<std::pair<float, float>> cells;
    };
    // These pairs are (x, y), the reverse of the catalogue's (row, column): the first cell of type
    // 5 at row 2, column 0 lands at (0, 92). Neither 5 nor 14 lists (0, 0). Type 17 is the
    // contrast, with its one cell exactly there.
    const Case cases[] = {
        {5, {{0, 92}, {46, 92}, {92, 92}, {92, 46}, {92, 0}}},
        {14, {{0, 46}, {46, 46}, {46, 0}}},
        {17, {{0, 0}}},
    };
    for (const Case& c : cases) {
        Square* square = Square::create();
        scene->addChild(square);
        square->createRandomSquare(c.type);
        std::set<std::pair<float, float>> got;
        for (engine::Node* child : square->getChildren()) got.insert({child->getPositionX(), child->getPositionY()});
        EXPECT_EQ(got, c.cells) << "type " << c.type;
    }
}

TEST_F(SquareBuild, AnUnknownTypeBuildsNothingAndSaysSo) {
    Square* square = Square::create();
    scene->addChild(square);
    // 19 is the first number past the last valid type, 18.
    square->createRandomSquare(19);
    EXPECT_EQ(square->getChildrenCount(), 0u);
    EXPECT_EQ(square->cellCount, 0);
    const std::vector<std::string> log = host->takeLog();
    ASSERT_FALSE(log.empty());
    // The type is logged before it is found to be unknown, so this line comes first even for a
    // failed build.
    EXPECT_EQ(log.front(), "type 19");
    // Exactly one more line follows the type. Its wording is left open here.
    EXPECT_EQ(log.size(), 2u);
}
