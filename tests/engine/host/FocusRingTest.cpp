// The focus ring on a layer's buttons: a new layer starts at its preferred button, the ring goes
// round the list both ways, and a layer without buttons has no focus.
#include "engine/host/FocusRing.h"

#include <gtest/gtest.h>

namespace {

using engine::FocusList;
using engine::FocusRing;
using engine::Rect;

FocusList layer(const void* owner, int buttons, int preferred) {
    FocusList list;
    list.owner = owner;
    for (int i = 0; i < buttons; ++i) list.buttons.emplace_back(100.0f * static_cast<float>(i), 0, 80, 40);
    list.preferred = preferred;
    return list;
}

TEST(FocusRing, StartsAtTheLayersPreferredButtonAndGoesRoundBothWays) {
    const int menu = 0, question = 0;
    FocusRing ring;
    ring.follow(layer(&menu, 6, 3));
    EXPECT_EQ(ring.index(), 3);
    EXPECT_EQ(ring.focused()->origin.x, 300);
    ASSERT_TRUE(ring.move(1));
    ASSERT_TRUE(ring.move(1));
    ASSERT_TRUE(ring.move(1));
    EXPECT_EQ(ring.index(), 0) << "round from the last to the first";
    ASSERT_TRUE(ring.move(-1));
    EXPECT_EQ(ring.index(), 5);
    // The same layer again keeps its place; another one starts at its own preferred button.
    ring.follow(layer(&menu, 6, 3));
    EXPECT_EQ(ring.index(), 5);
    ring.follow(layer(&question, 2, 1));
    EXPECT_EQ(ring.index(), 1);
    ring.follow(layer(&menu, 6, 3));
    EXPECT_EQ(ring.index(), 3);
}

TEST(FocusRing, ALayerWithoutButtonsHasNoFocus) {
    const int help = 0;
    FocusRing ring;
    ring.follow(FocusList{});
    EXPECT_FALSE(ring.active());
    EXPECT_FALSE(ring.move(1));
    EXPECT_FALSE(ring.focused().has_value());
    // A preferred place past the end of a short list falls on its last button.
    ring.follow(layer(&help, 1, 4));
    EXPECT_TRUE(ring.active());
    EXPECT_EQ(ring.index(), 0);
}

}  // namespace
