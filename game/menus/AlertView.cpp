// The confirmation dialog: layout, Yes and No, touch swallowing and the language.
#include "menus/AlertView.h"

#include "common/GameCommon.h"
#include "common/JNIUtils.h"
#include "common/LayerListeners.h"
#include "common/LayoutChild.h"
#include "common/PlatformUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kLayoutOwner = "alertLayer";

// Accepts null, so init can pass on a lookup result without checking it first.
void hide(engine::Node* node) {
    if (node) node->setVisible(false);
}

}  // namespace

AlertView* AlertView::createWithTitle(bool) { return engine::createAutoreleased<AlertView>(); }

// The language observer holds a bare this pointer, so it must not outlive the dialog. onExit
// removes it as well; doing it again here covers destruction by any other path.
AlertView::~AlertView() { engine::NotificationCenter::getInstance().removeAllObservers(this); }

// The order matters: preferredFocus answers 1, which is No's place in this list. An entry is null
// when init did not get that button from the layout.
std::vector<engine::Node*> AlertView::focusButtons() const { return {yesBtn, noBtn}; }

bool AlertView::init() {
    // An opacity of 153 out of 255 makes the black layer 60 percent opaque, so the screen behind
    // stays visible but dimmed.
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, kDimOpacity))) return false;
    engine::Director* director = engine::Director::getInstance();
    visibleSize = director->getVisibleSize();
    visibleOrigin = director->getVisibleOrigin();
    setContentSize(visibleSize);
    setColor(engine::Color3B{0, 0, 0});
    setOpacity(kDimOpacity);

    engine::Node* root = engine::LayoutLoader::createNode(kLayoutName);
    addChild(root);

    const bool chinese = PlatformUtils::getCurrentLanguage() == "ch";

    // Each typed lookup below is checked before use, and a member left null here is checked again
    // in languageChangedCallback.
    alertImage = layoutChildAs<engine::ImageView>(kLayoutOwner, root, "alertImage", "image view");
    if (alertImage) {
        alertImage->loadTexture(kBoxPicture);
        alertImage->setContentSize(engine::Size(kBoxWidth, kBoxHeight));
    }
    engine::Node* titleText = layoutChild(kLayoutOwner, root, "titleText");
    engine::Node* messageText = layoutChild(kLayoutOwner, root, "messageText");
    alertText = layoutChildAs<engine::Text>(kLayoutOwner, root, "alertText", "text");
    yesBtn = layoutChildAs<engine::Button>(kLayoutOwner, root, "yesBtn", "button");
    if (yesBtn) {
        yesBtn->loadTextures(kYesPicture, kYesPicture);
        // The layout supplies the callback name and onLocateClickCallback turns it into an action,
        // so a name changed in the layout must be changed there too.
        yesBtn->addClickEventListener(onLocateClickCallback(yesBtn->getCallbackName()));
    }
    noBtn = layoutChildAs<engine::Button>(kLayoutOwner, root, "noBtn", "button");
    if (noBtn) {
        noBtn->loadTextures(kNoPicture, kNoPicture);
        noBtn->addClickEventListener(onLocateClickCallback(noBtn->getCallbackName()));
    }
    auto* okBtn = layoutChildAs<engine::Button>(kLayoutOwner, root, "okBtn", "button");
    if (okBtn) {
        okBtn->loadTextures(kOkPicture, kOkPicture);
        okBtn->addClickEventListener(onLocateClickCallback(okBtn->getCallbackName()));
    }
    // The confirmation shows only the box, the question and the two buttons.
    hide(titleText);
    hide(messageText);
    hide(okBtn);

    // Only Chinese is set here; in any other language the text keeps the string, font and size it
    // has from the layout.
    if (chinese && alertText) {
        alertText->setFontName(kChineseFont);
        alertText->setString(PlatformUtils::localizeString(kQuestion, kQuestionId));
        alertText->setFontSize(kChineseFontSize);
    }

    // Nothing under the dialog can be touched while it is shown.
    swallowAllTouches(this);
    return true;
}

void AlertView::onEnter() {
    engine::LayerColor::onEnter();
    // Registered on each entry and removed in onExit, so a dialog that is shown again does not
    // observe twice.
    observeLanguageChange(this, [this](engine::Ref* sender) { languageChangedCallback(sender); });
}

void AlertView::onExit() {
    engine::LayerColor::onExit();
    engine::NotificationCenter::getInstance().removeAllObservers(this);
}

engine::ClickCallback AlertView::onLocateClickCallback(const std::string& callbackName) {
    if (callbackName == "clickYesBtn") return [this](engine::Ref* sender) { menuYESCallback(sender); };
    if (callbackName == "clickNoBtn") return [this](engine::Ref* sender) { menuNOCallback(sender); };
    // An unknown name gets a callback that does nothing, so the caller always has something
    // callable to attach.
    return [](engine::Ref*) {};
}

void AlertView::menuYESCallback(engine::Ref*) {
    GameCommon::getInstance()->playClickEffect();
    // The Yes action may take the dialog away with its opener (a restart removes the pause
    // layer and this dialog with it): keep the dialog, and the action being run, alive until
    // the action has returned.
    engine::RefPtr<AlertView> keep(this);
    // An empty yesCallback tests false, and Yes then only plays the click and logs the event. The
    // local copy also keeps the running action intact if it assigns yesCallback anew.
    if (std::function<void()> action = yesCallback) action();
    JNIUtils::logEvent("event_back_yes");
}

void AlertView::menuNOCallback(engine::Ref*) {
    GameCommon::getInstance()->playClickEffect();
    // This may release the last reference to the dialog, so nothing after it may touch a member;
    // the log call uses only a literal.
    removeFromParentAndCleanup(true);
    JNIUtils::logEvent("event_back_no");
}

void AlertView::languageChangedCallback(engine::Ref*) {
    // The buttons come before the text check, so they are reloaded even when alertText is null.
    if (yesBtn) yesBtn->loadTextures(kYesPicture, kYesPicture);
    if (noBtn) noBtn->loadTextures(kNoPicture, kNoPicture);
    if (!alertText) return;
    if (PlatformUtils::getCurrentLanguage() == "ch") {
        alertText->setFontName(kChineseFont);
        alertText->setString(PlatformUtils::localizeString(kQuestion, kQuestionId));
        alertText->setFontSize(kChineseFontSize);
    } else {
        // Font, string and size are all set again, because an earlier switch to Chinese may have
        // replaced each of them.
        alertText->setFontName(kLatinFont);
        alertText->setString(kQuestionTwoLines);
        alertText->setFontSize(kLatinFontSize);
    }
}
