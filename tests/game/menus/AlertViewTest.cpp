// The confirmation dialog: what it shows, Yes and No, an empty Yes action, the swallowed
// touches and the question after a change to English.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "tests/game/menus/MenuFixture.h"

namespace {

using Lines = std::vector<std::string>;

}  // namespace

// Each test gets its dialog from openOnPlay, acts on it by taps, touches or direct calls, and
// reads the outcome from the dialog, the play screen, the recorded effects and, where there is a
// JVM, the Java events. GoogleTest builds a new fixture for each test, so yesRuns starts at 0
// every time.
class Alert : public MenuTest {
protected:
    // A dialog on the play screen, as its back-home button opens it, with a spy for Yes.
    AlertView* openOnPlay() {
        // Must come first: the dialog becomes a child of play().
        startPlay();
        AlertView* alert = AlertView::createWithTitle(false);
        // The null goes back to the test, whose ASSERT_NE ends it before the pointer is used.
        if (!alert) return nullptr;
        alert->yesCallback = [this] { ++yesRuns; };
        play()->addChild(alert, GameViewScene::kModalZOrder, "testAlert");
        host().step();
        // Both results are dropped on purpose: sounds and Java calls from opening the screen would
        // otherwise mix into the exact lists the tests compare later.
        effects();
        takeJavaCalls();
        return alert;
    }
    int yesRuns = 0;
};

TEST_F(Alert, ShowsOnlyTheBoxTheQuestionAndTwoButtonsOverADimmedScreen) {
    AlertView* alert = openOnPlay();
    ASSERT_NE(alert, nullptr);
    // 153 of 255 is 60 % black, so the play screen stays visible beneath.
    EXPECT_EQ(alert->getOpacity(), 153);
    EXPECT_EQ(alert->getColor(), (engine::Color3B{0, 0, 0}));
    EXPECT_EQ(alert->getContentSize(), engine::Director::getInstance()->getVisibleSize());
    EXPECT_EQ(alert->visibleSize, engine::Director::getInstance()->getVisibleSize());

    ASSERT_NE(alert->alertImage, nullptr);
    EXPECT_EQ(alert->alertImage->getFileName(), "img_box.png");
    EXPECT_EQ(alert->alertImage->getContentSize(), engine::Size(776, 540));
    EXPECT_EQ(alert->yesBtn->getNormalFile(), "btn_box_yes.png");
    EXPECT_EQ(alert->yesBtn->getPressedFile(), "btn_box_yes.png");
    EXPECT_EQ(alert->noBtn->getNormalFile(), "btn_box_no.png");
    EXPECT_EQ(alert->noBtn->getPressedFile(), "btn_box_no.png");
    engine::Node* root = alert->alertImage->getParent();
    // These nodes have to exist in the layout and be hidden; the assertion on existence comes
    // first because the next line dereferences the node.
    for (const char* hidden : {"titleText", "messageText", "okBtn"}) {
        ASSERT_NE(root->getChildByName(hidden), nullptr) << hidden;
        EXPECT_FALSE(root->getChildByName(hidden)->isVisible()) << hidden;
    }
    EXPECT_EQ(root->getChildByName<engine::Button>("okBtn")->getNormalFile(), "btn_ok.png");
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (engine::Node* shown :
         {static_cast<engine::Node*>(alert->alertImage), static_cast<engine::Node*>(alert->alertText),
          static_cast<engine::Node*>(alert->yesBtn), static_cast<engine::Node*>(alert->noBtn)}) {
        EXPECT_TRUE(shown->isVisibleInTree()) << shown->getName();
    }
}

TEST_F(Alert, KeepsTheLayoutsQuestionInEnglishAndTheTwoLineOneAfterAChangeToEnglish) {
    AlertView* alert = openOnPlay();
    ASSERT_NE(alert, nullptr);
    // The reference keeps this second copy of the layout alive while `question`, a raw pointer
    // into it, is read. Comparing with the copy spares the test from repeating the layout's
    // wording and font.
    engine::RefPtr<engine::Node> layout(freshLayout(AlertView::kLayoutName));
    auto* question = layout->getChildByName<engine::Text>("alertText");
    EXPECT_EQ(alert->alertText->getString(), question->getString());
    EXPECT_EQ(alert->alertText->getFontName(), question->getFontName());
    EXPECT_EQ(alert->alertText->getFontSize(), question->getFontSize());

    // The dialog stays open through the change, so its own text node has to be updated in place.
    changeLanguageFolder("en_lproj");
    EXPECT_EQ(alert->alertText->getFontName(), "HelveticaNeueLTPro-Md.ttf");
    EXPECT_EQ(alert->alertText->getFontSize(), 55);
    // The space before the line break is part of the expected string.
    EXPECT_EQ(alert->alertText->getString(), "Are you sure you want \nto abandon current game?");
    EXPECT_EQ(alert->yesBtn->getNormalFile(), "btn_box_yes.png");
    EXPECT_EQ(alert->noBtn->getPressedFile(), "btn_box_no.png");
}

TEST_F(Alert, YesRunsTheOpenersActionAndStays) {
    AlertView* alert = openOnPlay();
    ASSERT_NE(alert, nullptr);
    tapNode(alert->yesBtn);
    EXPECT_EQ(yesRuns, 1);
    EXPECT_EQ(effects(), Lines{"sounds_android/click.wav"});
    EXPECT_EQ(alert->getParent(), play()) << "the opener's action takes the dialog away, not Yes";
    if (jvm()) {
        EXPECT_EQ(takeJavaEvents(), Lines{"event_back_yes"});
    }
}

TEST_F(Alert, YesWithoutAnActionOnlyClicksAndReports) {
    AlertView* alert = openOnPlay();
    ASSERT_NE(alert, nullptr);
    // Takes the spy away, so the tap finds no action to run.
    alert->yesCallback = nullptr;
    tapNode(alert->yesBtn);
    EXPECT_EQ(yesRuns, 0);
    EXPECT_EQ(effects(), Lines{"sounds_android/click.wav"});
    EXPECT_EQ(alert->getParent(), play());
    if (jvm()) {
        EXPECT_EQ(takeJavaEvents(), Lines{"event_back_yes"});
    }
}

TEST_F(Alert, NoRemovesTheDialogAndReportsAfterwards) {
    AlertView* alert = openOnPlay();
    ASSERT_NE(alert, nullptr);
    tapNode(alert->noBtn);
    // Looked up by name, since `alert` may dangle once the dialog is removed.
    EXPECT_EQ(play()->getChildByName("testAlert"), nullptr);
    EXPECT_EQ(yesRuns, 0);
    EXPECT_EQ(effects(), Lines{"sounds_android/click.wav"});
    if (jvm()) {
        EXPECT_EQ(takeJavaEvents(), Lines{"event_back_no"});
    }
    // The play screen takes touches again: its pause button opens the pause layer.
    tapNode(play()->pauseButton());
    EXPECT_NE(pauseOf(play()), nullptr);
}

TEST_F(Alert, SwallowsTouchesOutsideTheBoxSoNothingBeneathReacts) {
    AlertView* alert = openOnPlay();
    ASSERT_NE(alert, nullptr);
    // The pause button and a tray piece lie outside the box.
    tapNode(play()->pauseButton());
    // The same tap opens the pause layer once the dialog is gone, as the test for No shows.
    EXPECT_EQ(pauseOf(play()), nullptr);
    const engine::Vec2 piece = pieceCentre(0);
    // Down and up are sent separately because a piece could be held only between them; after a
    // whole tap the check would prove nothing.
    host().touchDown(piece);
    EXPECT_EQ(play()->heldPiece(), nullptr);
    host().touchUp(piece);
    host().tap(engine::Vec2(3, 3));
    // Covers all three touches above: none of them made a sound.
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(yesRuns, 0);
    EXPECT_EQ(alert->getParent(), play());
}

TEST_F(Alert, StopsObservingTheLanguageWhenRemoved) {
    AlertView* alert = openOnPlay();
    ASSERT_NE(alert, nullptr);
    engine::NotificationCenter& centre = engine::NotificationCenter::getInstance();
    // Counted while the dialog is open, so it is included; comparing with one less leaves other
    // observers out of account.
    const std::size_t observing = centre.getObserverCount();
    alert->menuNOCallback(nullptr);
    EXPECT_EQ(centre.getObserverCount(), observing - 1);
    // No expectation follows: the change only has to run through with the dialog already removed.
    changeLanguageFolder("en_lproj");
}
