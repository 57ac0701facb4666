// A widget takes a touch that begins on it, shows itself pressed while the finger stays on it,
// and clicks on a release inside; it listens only while it is on the running scene.
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Event.h"
#include "engine/ui/Widget.h"

using namespace engine;

namespace {

using Strings = std::vector<std::string>;

// A bare widget that writes what happens to it into a journal.
class ProbeWidget : public Widget {
public:
    // The journal is set before init(), since the overridden methods write to it through a plain
    // pointer. The result is autoreleased: the caller owns nothing and must add it to a parent or
    // hold a RefPtr to keep it. A failed init gives null.
    static ProbeWidget* create(Strings* journal) {
        auto* w = new ProbeWidget();
        w->journal_ = journal;
        if (w->init()) {
            w->autorelease();
            return w;
        }
        delete w;
        return nullptr;
    }

protected:
    void releaseUpEvent() override { journal_->push_back("releaseUp"); }
    void setHighlighted(bool on) override {
        // Compared with the state before the base class changes it, so the journal shows only real
        // changes: setting the same value twice leaves one entry.
        if (on != isHighlighted()) journal_->push_back(on ? "highlight on" : "highlight off");
        Widget::setHighlighted(on);
    }

private:
    Strings* journal_ = nullptr;
};

// The floor's listener, the probe's overrides and the click handler all write into one journal, so
// a single comparison checks both what happened and in which order.
class WidgetTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // One test calls SetUp repeatedly on the same fixture object, so entries of the previous
        // round have to go.
        journal.clear();
        // Everything below the widget: a catch-all that records the touches it is offered.
        auto* below = EventListenerTouchOneByOne::create();
        below->onTouchBegan = [this](Touch*, Event*) {
            journal.push_back("below");
            // Refusing the touch means the floor only notes that it was offered one and never
            // follows it further.
            return false;
        };
        floor = Node::create();
        // The floor goes in before the widget and so lies beneath it; the widget is offered a
        // touch first, and "below" appears only when the widget refuses it or lets it through.
        scene->addChild(floor);
        dispatcher().addEventListenerWithSceneGraphPriority(below, floor);

        widget = ProbeWidget::create(&journal);
        widget->setContentSize(Size(100, 50));
        widget->setPosition(Vec2(200, 300));  // anchor in the middle: covers 150..250 x 275..325
        widget->addClickEventListener(
            [this](Ref* sender) { journal.push_back(sender == widget ? "click" : "click from a stranger"); });
        scene->addChild(widget);
    }
    Node* floor = nullptr;
    ProbeWidget* widget = nullptr;
    Strings journal;
};

TEST_F(WidgetTest, StartsWithItsAnchorInTheMiddleAndTouchOn) {
    EXPECT_EQ(widget->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(widget->isTouchEnabled());
    EXPECT_TRUE(widget->isEnabled());
}

// The pressed look ends before the click handler runs, so a handler already sees the widget
// unpressed.
TEST_F(WidgetTest, AReleaseInsideRunsTheClickHandlerThenTheReleaseStep) {
    tap({200, 300});
    EXPECT_EQ(journal, (Strings{"highlight on", "highlight off", "click", "releaseUp"}));
}

TEST_F(WidgetTest, ItsTouchIsSwallowedUnlessToldOtherwise) {
    // (160, 280) is near the lower left corner but inside 150..250 x 275..325.
    tap({160, 280});
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "below"), 0);
    journal.clear();
    widget->setSwallowTouches(false);
    tap({160, 280});
    EXPECT_EQ(journal, (Strings{"highlight on", "below", "highlight off", "click", "releaseUp"}));
}

// Sliding off does not give up the touch. At x = 400 the finger is past the right edge at 250 and
// the highlight goes; at (249, 324), one unit inside the right and top edges, it returns, and the
// release there still clicks.
TEST_F(WidgetTest, IsPressedOnlyWhileTheFingerIsOnIt) {
    dispatcher().dispatchTouchBegan(0, {200, 300});
    EXPECT_TRUE(widget->isHighlighted());
    dispatcher().dispatchTouchMoved(0, {400, 300});
    EXPECT_FALSE(widget->isHighlighted());
    dispatcher().dispatchTouchMoved(0, {249, 324});
    EXPECT_TRUE(widget->isHighlighted());
    dispatcher().dispatchTouchEnded(0, {249, 324});
    EXPECT_FALSE(widget->isHighlighted());
    EXPECT_EQ(journal,
              (Strings{"highlight on", "highlight off", "highlight on", "highlight off", "click", "releaseUp"}));
}

// The first release is at x = 260, ten units past the right edge. The cancellation comes at the
// middle of the widget, so there it is the kind of event and not the place that prevents the
// click.
TEST_F(WidgetTest, AReleaseOutsideOrACancellationDoesNotClick) {
    dispatcher().dispatchTouchBegan(0, {200, 300});
    dispatcher().dispatchTouchEnded(0, {260, 300});
    dispatcher().dispatchTouchBegan(0, {200, 300});
    dispatcher().dispatchTouchCancelled(0, {200, 300});
    EXPECT_EQ(journal, (Strings{"highlight on", "highlight off", "highlight on", "highlight off"}));
    EXPECT_FALSE(widget->isHighlighted());
}

struct RefusalCase {
    const char* what;
    void (*prepare)(ProbeWidget*);
    Vec2 point;
};

TEST_F(WidgetTest, DoesNotTakeATouchItCannotOrShouldNotTake) {
    // In the first case 251 is one unit past the right edge at 250. The others tap the middle, so
    // only the prepared state can be the reason for the refusal.
    const RefusalCase cases[] = {
        {"outside its content rectangle", [](ProbeWidget*) {}, {251, 300}},
        {"disabled", [](ProbeWidget* w) { w->setEnabled(false); }, {200, 300}},
        {"touch switched off", [](ProbeWidget* w) { w->setTouchEnabled(false); }, {200, 300}},
        {"hidden itself", [](ProbeWidget* w) { w->setVisible(false); }, {200, 300}},
        {"inside a hidden parent",
         [](ProbeWidget* w) {
             // removeFromParent gives up the scene's reference, so this one keeps the widget alive
             // until the hidden parent takes it.
             RefPtr<ProbeWidget> keep(w);
             Scene* s = Director::getInstance()->getRunningScene();
             Node* hiddenParent = Node::create();
             hiddenParent->setVisible(false);
             s->addChild(hiddenParent);
             w->removeFromParent();
             hiddenParent->addChild(w);
         },
         {200, 300}},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh scene and widget. The calls stay paired with the framework's own:
        // its SetUp is matched by the first TearDown here, and the last SetUp here by its final
        // TearDown.
        TearDown();
        SetUp();
        c.prepare(widget);
        tap(c.point);
        // A single "below" shows two things: the widget reacted in no way, and it did not swallow
        // the touch it refused.
        EXPECT_EQ(journal, (Strings{"below"}));
    }
}

TEST_F(WidgetTest, TakesTouchesAgainOnceEnabledAgain) {
    widget->setEnabled(false);
    widget->setTouchEnabled(false);
    tap({200, 300});
    widget->setEnabled(true);
    widget->setTouchEnabled(true);
    tap({200, 300});
    EXPECT_EQ(journal, (Strings{"below", "highlight on", "highlight off", "click", "releaseUp"}));
}

// The release still removes the pressed look, but neither the click handler nor the release step
// runs.
TEST_F(WidgetTest, AWidgetDisabledDuringThePressDoesNotClick) {
    dispatcher().dispatchTouchBegan(0, {200, 300});
    widget->setEnabled(false);
    dispatcher().dispatchTouchEnded(0, {200, 300});
    EXPECT_EQ(journal, (Strings{"highlight on", "highlight off"}));
}

struct HitCase {
    Vec2 world;
    bool inside;
};

TEST_F(WidgetTest, HitTestMapsTheWorldPointIntoTheContentRectangleEdgesIncluded) {
    // A parent moved and scaled: the widget's content rectangle lands on 100..300 x 100..200.
    Node* parent = Node::create();
    parent->setPosition(Vec2(100, 100));
    parent->setScale(2);
    scene->addChild(parent);
    ProbeWidget* w = ProbeWidget::create(&journal);
    // With the anchor in the corner a local point p lands on 100 + 2p, so the far corner (100, 50)
    // becomes (300, 200), which must still count as inside.
    w->setAnchorPoint(Vec2(0, 0));
    w->setContentSize(Size(100, 50));
    parent->addChild(w);
    const HitCase cases[] = {
        {{100, 100}, true},     {{300, 200}, true},     {{200, 150}, true},    {{99.9f, 150}, false},
        {{300.1f, 150}, false}, {{200, 200.1f}, false}, {{200, 99.9f}, false}, {{0, 0}, false},
    };
    for (const HitCase& c : cases) EXPECT_EQ(w->hitTest(c.world), c.inside) << c.world.x << "," << c.world.y;
}

TEST_F(WidgetTest, ListensOnlyWhileOnTheRunningScene) {
    // The floor's listener is counted too, so the test compares against this number and not
    // against zero.
    const std::size_t onScene = dispatcher().getListenerCount();
    // Holds the widget while it has no parent, so that the same object can be added again below.
    RefPtr<ProbeWidget> keep(widget);
    widget->removeFromParent();
    EXPECT_EQ(dispatcher().getListenerCount(), onScene - 1);
    tap({200, 300});
    EXPECT_EQ(journal, (Strings{"below"}));
    journal.clear();
    scene->addChild(widget);
    EXPECT_EQ(dispatcher().getListenerCount(), onScene);
    tap({200, 300});
    EXPECT_EQ(journal, (Strings{"highlight on", "highlight off", "click", "releaseUp"}));
}

TEST_F(WidgetTest, SwitchingTouchOffWhileRunningDropsItsListener) {
    const std::size_t before = dispatcher().getListenerCount();
    widget->setTouchEnabled(false);
    EXPECT_EQ(dispatcher().getListenerCount(), before - 1);
    widget->setTouchEnabled(true);
    EXPECT_EQ(dispatcher().getListenerCount(), before);
}

TEST_F(WidgetTest, LeavingTheSceneWhilePressedClearsThePressedLook) {
    RefPtr<ProbeWidget> keep(widget);
    dispatcher().dispatchTouchBegan(0, {200, 300});
    widget->removeFromParent();
    EXPECT_FALSE(widget->isHighlighted());
    // The finger lifts after the widget has gone: the journal must gain neither a click nor a
    // release step.
    dispatcher().dispatchTouchEnded(0, {200, 300});
    EXPECT_EQ(journal, (Strings{"highlight on", "highlight off"}));
}

TEST_F(WidgetTest, AClickHandlerMayRemoveTheWidgetItBelongsTo) {
    // The expected journal has a single click, so this handler must replace the one given in SetUp
    // rather than run beside it.
    widget->addClickEventListener([this](Ref* sender) {
        journal.push_back("click");
        static_cast<Node*>(sender)->removeFromParent();
    });
    AutoreleasePool::current().clear();  // the scene's reference is the only one left
    // The handler drops the last reference in the middle of the release, yet "releaseUp" is
    // expected after "click": the widget has to stay alive until its own release step is done.
    tap({200, 300});
    EXPECT_EQ(journal, (Strings{"highlight on", "highlight off", "click", "releaseUp"}));
    EXPECT_EQ(scene->getChildrenCount(), 1u);  // only the floor is left
}

TEST_F(WidgetTest, KeepsTheCallbackNameALayoutStored) {
    EXPECT_EQ(widget->getCallbackName(), "");
    widget->setCallbackName("clickPauseBtn");
    EXPECT_EQ(widget->getCallbackName(), "clickPauseBtn");
}

}  // namespace
