// Where a node's content lands in its parent and in the world: anchor, scale, ignore-anchor.
#include <gtest/gtest.h>

#include "engine/scene/Node.h"
#include "tests/engine/runtime/DirectorFixture.h"

using namespace engine;
using NodeTransform = enginetest::DirectorFixture;

namespace {

// Checks where a content point ends up after a node's position, anchor, scale and ignore-anchor
// flag are applied. A table drives the main test: each row sets up a fresh node, sends one local
// point through its node-to-parent transform and compares the result. Two further tests build on
// the same arithmetic, one for the bounding box and one for the way through a parent to the world
// and back.
struct TransformCase {
    const char* what;
    Vec2 position;
    Vec2 anchor;
    Size size;
    float scaleX, scaleY;
    bool ignoreAnchor;
    Vec2 local;
    Vec2 expectedInParent;
};

// With A = anchor * size, a point lands at position + scale * (local - A), and ignoring the anchor
// adds A once more. For size 40 x 20 and a centre anchor A is (20, 10); at scale 2 the corner
// (0,0) goes to 100 - 40 = 60 and 50 - 20 = 30, or to (80, 40) with the anchor ignored.
const TransformCase kTransformCases[] = {
    {"the anchor sits on the position", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, false, {20, 10}, {100, 50}},
    {"the corner is half the size below", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, false, {0, 0}, {80, 40}},
    {"scaling happens about the anchor", {100, 50}, {0.5f, 0.5f}, {40, 20}, 2, 2, false, {0, 0}, {60, 30}},
    {"the far corner of a scaled node", {100, 50}, {0.5f, 0.5f}, {40, 20}, 2, 2, false, {40, 20}, {140, 70}},
    {"ignoring the anchor places the corner", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, true, {0, 0}, {100, 50}},
    {"ignoring the anchor still scales about it", {100, 50}, {0.5f, 0.5f}, {40, 20}, 2, 2, true, {0, 0}, {80, 40}},
    {"far corner, anchor ignored, scaled", {100, 50}, {0.5f, 0.5f}, {40, 20}, 2, 2, true, {40, 20}, {160, 80}},
    {"bottom-left anchor, half scale", {10, 10}, {0, 0}, {40, 20}, 0.5f, 0.5f, false, {40, 20}, {30, 20}},
    {"right anchor", {100, 0}, {1, 0}, {40, 20}, 1, 1, false, {0, 0}, {60, 0}},
    {"separate x and y scales", {0, 0}, {0.5f, 0.5f}, {40, 20}, 2, 3, false, {40, 20}, {40, 30}},
};

}  // namespace

TEST_F(NodeTransform, MapsContentPointsIntoTheParentForEachCase) {
    for (const TransformCase& c : kTransformCases) {
        // Names the row in a failure message, since all rows share the same two checks.
        SCOPED_TRACE(c.what);
        RefPtr<Node> node(Node::create());
        node->setPosition(c.position);
        node->setAnchorPoint(c.anchor);
        node->setContentSize(c.size);
        node->setScale(c.scaleX, c.scaleY);
        node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        const Vec2 p = node->getNodeToParentTransform().apply(c.local);
        EXPECT_FLOAT_EQ(p.x, c.expectedInParent.x);
        EXPECT_FLOAT_EQ(p.y, c.expectedInParent.y);
    }
}

TEST_F(NodeTransform, BoundingBoxIsTheContentInParentCoordinates) {
    RefPtr<Node> node(Node::create());
    node->setPosition(100, 50);
    node->setAnchorPoint({0.5f, 0.5f});
    node->setContentSize({40, 20});
    node->setScale(2);
    // The low corner is 100 - 2*20 = 60 and 50 - 2*10 = 30; the size is the content size doubled.
    EXPECT_EQ(node->getBoundingBox(), Rect(60, 30, 80, 40));

    // A mirrored node still answers a box with a positive size.
    node->setScale(-1, 1);
    // Mirroring sends x = 0 to 120 and x = 40 to 80, so the box must take the smaller as its
    // origin and 40 as its width.
    EXPECT_EQ(node->getBoundingBox(), Rect(80, 40, 40, 20));
}

TEST_F(NodeTransform, ConvertsBetweenWorldAndNodeSpaceThroughTheAncestors) {
    RefPtr<Node> parent(Node::create());
    // With the anchor ignored and no scale, the parent's own corner sits at (100, 100) and its
    // size plays no part in the result.
    parent->setIgnoreAnchorPointForPosition(true);
    parent->setAnchorPoint({0.5f, 0.5f});
    parent->setContentSize({200, 200});
    parent->setPosition(100, 100);
    Node* child = Node::create();
    child->setAnchorPoint({0.5f, 0.5f});
    child->setContentSize({20, 20});
    child->setPosition(50, 50);
    child->setScale(2);
    parent->addChild(child);

    const struct {
        Vec2 world;
        Vec2 local;
    } cases[] = {{{150, 150}, {10, 10}}, {{170, 130}, {20, 0}}, {{130, 130}, {0, 0}}};
    // A local point p lies at 100 + 50 + 2*(p - 10) in the world on each axis. Going back, world
    // (170, 130) gives 20/2 + 10 = 20 and -20/2 + 10 = 0.
    for (const auto& c : cases) {
        const Vec2 local = child->convertToNodeSpace(c.world);
        EXPECT_FLOAT_EQ(local.x, c.local.x);
        EXPECT_FLOAT_EQ(local.y, c.local.y);
        // Feeds the computed point back in, so the two conversions are also checked as inverses of
        // each other.
        const Vec2 back = child->convertToWorldSpace(local);
        EXPECT_FLOAT_EQ(back.x, c.world.x);
        EXPECT_FLOAT_EQ(back.y, c.world.y);
    }
}
