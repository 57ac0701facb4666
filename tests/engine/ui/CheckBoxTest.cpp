// A check box runs its click handler on the old state, flips, then reports the new state; it
// draws its background and, while selected, the cross on top.
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/render/image/TextureCache.h"
#include "engine/ui/CheckBox.h"

using namespace engine;

namespace {

using Strings = std::vector<std::string>;

// Sets up one box whose two handlers write what they see into a journal, so the tests can compare
// the order of calls and the state at each call as plain strings.
class CheckBoxTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        writePicture("box.png", 60, 60);
        writePicture("tick.png", 40, 30);
        box = CheckBox::create("box.png", "tick.png");
        box->setPosition(Vec2(100, 100));  // covers 70..130 both ways
        box->addClickEventListener([this](Ref*) {
            // The state is read inside the handler, which is what shows whether the box had
            // already flipped when the click was reported.
            journal.push_back(std::string("click while ") + (box->isSelected() ? "selected" : "unselected"));
        });
        box->addEventListener([this](Ref* sender, CheckBox::EventType type) {
            // A sender other than the box would put the word stranger in front of the entry and so
            // fail the comparison.
            journal.push_back(std::string(sender == box ? "" : "stranger ") +
                              (type == CheckBox::EventType::SELECTED ? "SELECTED" : "UNSELECTED") + " now " +
                              (box->isSelected() ? "selected" : "unselected"));
        });
        scene->addChild(box);
    }
    const Texture* picture(const std::string& name) { return TextureCache::getInstance().addImage(name); }
    CheckBox* box = nullptr;
    Strings journal;
};

TEST_F(CheckBoxTest, ATapRunsTheClickHandlerFirstThenFlipsThenReportsTheNewState) {
    tap({100, 100});
    // The second tap starts from the selected state and must run the same sequence the other way.
    tap({100, 100});
    EXPECT_EQ(journal, (Strings{"click while unselected", "SELECTED now selected", "click while selected",
                                "UNSELECTED now unselected"}));
}

TEST_F(CheckBoxTest, SettingTheStateByCodeSendsNothing) {
    box->setSelected(true);
    EXPECT_TRUE(box->isSelected());
    box->setSelected(false);
    EXPECT_TRUE(journal.empty());
}

TEST_F(CheckBoxTest, ATapOutsideOrOnADisabledBoxLeavesItAsItIs) {
    // The box ends at x = 130, so this tap misses it by one point.
    tap({131, 100});
    box->setEnabled(false);
    tap({100, 100});
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(box->isSelected());
}

TEST_F(CheckBoxTest, IsTheSizeOfItsBackground) {
    EXPECT_EQ(box->getContentSize(), Size(60, 60));
    EXPECT_EQ(box->getBackgroundFile(), "box.png");
    EXPECT_EQ(box->getCrossFile(), "tick.png");
}

TEST_F(CheckBoxTest, DrawsTheBackgroundAndTheCrossOnTopOnlyWhileSelected) {
    DrawList list = drawScene();
    ASSERT_EQ(list.quads().size(), 1u);
    EXPECT_EQ(list.quads()[0].texture, picture("box.png"));

    box->setSelected(true);
    list = drawScene();
    ASSERT_EQ(list.quads().size(), 2u);
    EXPECT_EQ(list.quads()[0].texture, picture("box.png"));
    EXPECT_EQ(list.quads()[0].corners[0], Vec2(70, 70));
    EXPECT_EQ(list.quads()[0].corners[2], Vec2(130, 130));
    EXPECT_EQ(list.quads()[1].texture, picture("tick.png"));
    // The cross keeps its own size, centred on the box.
    EXPECT_EQ(list.quads()[1].corners[0], Vec2(80, 85));
    EXPECT_EQ(list.quads()[1].corners[2], Vec2(120, 115));
}

TEST_F(CheckBoxTest, AHandlerThatRemovesTheBoxStillSeesTheFlip) {
    // This handler replaces the one from SetUp, which is why the journal says click and not click
    // while unselected.
    box->addClickEventListener([this](Ref*) {
        journal.push_back("click");
        box->removeFromParent();
    });
    // With the pool emptied, removing the box in its own handler may drop the last reference from
    // outside. The box must still live long enough to flip and to send its second event.
    AutoreleasePool::current().clear();
    tap({100, 100});
    EXPECT_EQ(journal, (Strings{"click", "SELECTED now selected"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
