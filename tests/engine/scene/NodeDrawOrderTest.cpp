// Visiting a tree: z-order, order of adding, invisible subtrees, and what layers and sprites draw.
#include <gtest/gtest.h>

#include "engine/render/DrawList.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "tests/engine/runtime/DirectorFixture.h"

using namespace engine;
using NodeDrawOrder = enginetest::DirectorFixture;

namespace {

// A 1 x 1 coloured layer whose red channel names it in the draw list.
LayerColor* marker(std::uint8_t id) { return LayerColor::create(Color4B(id, 0, 0, 255), 1, 1); }

// Visits the tree untransformed and reads back one id per quad from the red channel, so an id
// stands for one drawing node; the root's own quad is in the list too.
std::vector<int> drawnIds(const Node& root) {
    DrawList list;
    root.visit(list, AffineTransform::IDENTITY);
    std::vector<int> ids;
    for (const Quad& q : list.quads()) ids.push_back(q.color.r);
    return ids;
}

}  // namespace

TEST_F(NodeDrawOrder, DrawsNegativeZChildrenFirstThenItselfThenTheRestByZThenArrival) {
    RefPtr<LayerColor> root(marker(1));
    root->addChild(marker(10), 1);
    root->addChild(marker(11), -1);
    root->addChild(marker(12), 0);
    root->addChild(marker(13), -1);
    root->addChild(marker(14), 0);
    // Z -1 holds 11 and 13 in arrival order, then comes the root (1), then z 0 with 12 and 14,
    // then z 1 with 10, though 10 was added first.
    EXPECT_EQ(drawnIds(*root), (std::vector<int>{11, 13, 1, 12, 14, 10}));
}

TEST_F(NodeDrawOrder, AReAddedChildDrawsAboveItsOldSiblingsOfTheSameZ) {
    RefPtr<LayerColor> root(marker(1));
    RefPtr<LayerColor> first(marker(10));
    root->addChild(first.get());
    root->addChild(marker(11));
    first->removeFromParent();
    // Adding again keeps z 0 but gives the child a new place in the arrival order, so 10 now comes
    // after 11.
    root->addChild(first.get());
    EXPECT_EQ(drawnIds(*root), (std::vector<int>{1, 11, 10}));
}

TEST_F(NodeDrawOrder, SkipsInvisibleSubtrees) {
    RefPtr<LayerColor> root(marker(1));
    LayerColor* hidden = marker(10);
    hidden->addChild(marker(11));
    root->addChild(hidden);
    root->addChild(marker(12));
    // Only the parent is switched off; 11 still has its own visible flag set and is skipped
    // because the walk never gets below 10.
    hidden->setVisible(false);
    EXPECT_EQ(drawnIds(*root), (std::vector<int>{1, 12}));
}

TEST_F(NodeDrawOrder, ALayerColorDrawsOneSolidQuadOverItsContentInWorldCoordinates) {
    RefPtr<Node> parent(Node::create());
    parent->setPosition(100, 200);
    LayerColor* layer = LayerColor::create(Color4B(10, 20, 30, 128), 50, 40);
    layer->setPosition(5, 6);
    layer->setScale(2);  // about its centre: the anchor is ignored for the position only
    parent->addChild(layer);

    DrawList list;
    parent->visit(list, AffineTransform::IDENTITY);
    // Fatal on purpose, since the next line indexes the first quad. The plain parent adds none of
    // its own.
    ASSERT_EQ(list.quads().size(), 1u);
    const Quad& q = list.quads()[0];
    EXPECT_EQ(q.texture, nullptr);
    EXPECT_EQ(q.color, Color4B(10, 20, 30, 128));
    // Corner (0,0) -> 5 + 25 + 2*(0-25) = -20 (+100); (0,0) y -> 6 + 20 - 40 = -14 (+200).
    EXPECT_EQ(q.corners[0], Vec2(80, 186));
    // Corners go round from low x, low y. The opposite one is 5 + 25 + 2*(50-25) = 80 (+100) and 6
    // + 20 + 2*(40-20) = 66 (+200), so the quad is 100 x 80.
    EXPECT_EQ(q.corners[1], Vec2(180, 186));
    EXPECT_EQ(q.corners[2], Vec2(180, 266));
    EXPECT_EQ(q.corners[3], Vec2(80, 266));
}

TEST_F(NodeDrawOrder, ALayerColorCoversTheVisibleAreaByDefault) {
    RefPtr<LayerColor> plain(LayerColor::create());
    EXPECT_EQ(plain->getContentSize(), Size(1080, 1920));
    // Created without a colour, the layer is fully transparent; created with one, the colour's
    // alpha becomes the node's opacity.
    EXPECT_EQ(plain->getOpacity(), 0);
    RefPtr<LayerColor> tinted(LayerColor::create(Color4B(1, 2, 3, 4)));
    EXPECT_EQ(tinted->getContentSize(), Size(1080, 1920));
    EXPECT_EQ(tinted->getColor(), (Color3B{1, 2, 3}));
    EXPECT_EQ(tinted->getOpacity(), 4);
}
