// The game-over layer: the final score panels, replay, home, share and the back key.
#include "play/GameOverScene.h"

#include <string>

#include "common/GameCommon.h"
#include "common/JNIUtils.h"
#include "common/LayerListeners.h"
#include "common/LayoutChild.h"
#include "common/PlatformUtils.h"
#include "core/BoardModel.h"
#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "menus/HelloWorld.h"
#include "play/ScoreSharePicture.h"

namespace {

// Shows the score of the finished game on one of two panels, chosen once while init runs, then
// waits for a button or the back key. Each button's callback name from the layout is turned into a
// menu handler by onLocateClickCallback. Replay hands control back to the play screen through
// replayCallback and slides the layer out; home replaces the whole scene; share leaves the layer
// up. A language change reloads pictures but leaves the numbers alone. The play screen sets
// replayCallback and starts the slide-in after create returns, so init can rely on neither.
constexpr const char* kScorePanelPicture = "img_score.png";
constexpr const char* kRecordPanelPicture = "img_bestscore.png";
constexpr const char* kReplayPicture = "btn_replay.png";
constexpr const char* kReplayPressedPicture = "btn_replay_tap.png";

constexpr const char* kLayoutOwner = "scoreLayer";

// A null view or picture is skipped, so a missing layout element does no harm and an unknown game
// type, for which medalForType gives null, keeps the picture the layout came with.
void showPicture(engine::ImageView* view, const char* picture) {
    if (view && picture) view->loadTexture(picture);
}

}  // namespace

const char* GameOverScene::medalForType(int gameType) {
    switch (gameType) {
        case BoardModel::kNormal: return "img_medal_normal.png";
        case BoardModel::kDifficult: return "img_medal_difficult.png";
        case BoardModel::kFunny: return "img_medal_funny.png";
        default: return nullptr;
    }
}

GameOverScene* GameOverScene::create() { return engine::createAutoreleased<GameOverScene>(); }

// onExit removes the observer too, but a layer that was initialised and never entered a scene gets
// no onExit. The observer's lambda holds this, so it must not outlive the layer.
GameOverScene::~GameOverScene() { engine::NotificationCenter::getInstance().removeAllObservers(this); }

std::vector<engine::Node*> GameOverScene::focusButtons() const { return {replayBtn, homeBtn, shareBtn}; }

bool GameOverScene::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0))) return false;
    engine::Director* director = engine::Director::getInstance();
    visibleSize = director->getVisibleSize();
    visibleOrigin = director->getVisibleOrigin();
    // menuReplayCallback reads this height back to know how far down the layer must slide to leave
    // the screen.
    setContentSize(visibleSize);
    setColor(engine::Color3B{0, 0, 0});
    // Fully transparent until the play screen dims the board after the slide.
    setOpacity(0);

    engine::Node* root = engine::LayoutLoader::createNode(kLayoutName);
    addChild(root);

    scoreImage = layoutChildAs<engine::ImageView>(kLayoutOwner, root, "scoreImage", "image view");
    bestScoreImage = layoutChildAs<engine::ImageView>(kLayoutOwner, root, "bestScoreImage", "image view");
    showPicture(scoreImage, kScorePanelPicture);
    showPicture(bestScoreImage, kRecordPanelPicture);
    // The texts are looked up inside their panels, not under the root: scoreText and highScoreText
    // belong to the ordinary panel, bestScoreText to the record panel. Hiding a panel therefore
    // hides its numbers as well.
    scoreText = layoutChildAs<engine::Text>(kLayoutOwner, scoreImage, "scoreText", "text");
    highScoreText = layoutChildAs<engine::Text>(kLayoutOwner, scoreImage, "highScoreText", "text");
    bestScoreText = layoutChildAs<engine::Text>(kLayoutOwner, bestScoreImage, "bestScoreText", "text");
    typeImage = layoutChildAs<engine::ImageView>(kLayoutOwner, root, "typeImage", "image view");

    GameCommon* common = GameCommon::getInstance();
    const int t = common->gameType();
    // The play screen builds this layer before it stores a new best: b is the old best.
    const int s = common->score(t);
    const int b = common->bestScore(t);
    // Strictly greater, so equalling the best is no record. With an old best of 500, a score of
    // 500 shows the ordinary panel with 500 twice, while 501 shows the record panel with 501
    // alone. A first game that ends on 0 is no record either.
    const bool record = s > b;
    if (scoreImage) scoreImage->setVisible(!record);
    if (bestScoreImage) bestScoreImage->setVisible(record);
    if (record) {
        if (bestScoreText) bestScoreText->setString(std::to_string(s));
    } else {
        if (scoreText) scoreText->setString(std::to_string(s));
        if (highScoreText) highScoreText->setString(std::to_string(b));
    }
    showPicture(typeImage, medalForType(t));

    replayBtn = layoutChildAs<engine::Button>(kLayoutOwner, root, "replayBtn", "button");
    if (replayBtn) {
        replayBtn->loadTextures(kReplayPicture, kReplayPressedPicture);
        replayBtn->addClickEventListener(onLocateClickCallback(replayBtn->getCallbackName()));
    }
    homeBtn = layoutChildAs<engine::Button>(kLayoutOwner, root, "homeBtn", "button");
    if (homeBtn) homeBtn->addClickEventListener(onLocateClickCallback(homeBtn->getCallbackName()));
    shareBtn = layoutChildAs<engine::Button>(kLayoutOwner, root, "shareBtn", "button");
    if (shareBtn) shareBtn->addClickEventListener(onLocateClickCallback(shareBtn->getCallbackName()));

    // Nothing under the layer can be touched while it is shown.
    swallowAllTouches(this);

    // The layer observes from init on, before it is on screen; onExit ends this, so a language
    // change after the layer has left reaches nothing here.
    observeLanguageChange(this, [this](engine::Ref* sender) { languageChangedCallback(sender); });
    return true;
}

// The key listener lives from onEnter to onExit, unless replay or home removes it sooner. While
// this layer is up the play screen ignores its own key releases, so the back key is answered here.
void GameOverScene::onEnter() {
    engine::LayerColor::onEnter();
    keyboardListener = addKeyListener(this);
}

void GameOverScene::onExit() {
    engine::LayerColor::onExit();
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    removeKeyListener(keyboardListener);
}

// The names must match those in the layout. An unknown name gets a handler that does nothing
// rather than an empty function, so the result can be called without a check.
engine::ClickCallback GameOverScene::onLocateClickCallback(const std::string& callbackName) {
    if (callbackName == "clickReplayBtn") return [this](engine::Ref* sender) { menuReplayCallback(sender); };
    if (callbackName == "clickHomeBtn") return [this](engine::Ref* sender) { menuHomeCallback(sender); };
    if (callbackName == "clickShareBtn") return [this](engine::Ref* sender) { menuShareCallback(sender); };
    return [](engine::Ref*) {};
}

void GameOverScene::onKeyPressed(engine::KeyCode, engine::Event*) {}

void GameOverScene::onKeyReleased(engine::KeyCode code, engine::Event*) {
    const int v = BackKeyWindow::timeValue();
    if (code != engine::KeyCode::KEY_BACK) return;
    engine::log("finish in GameOverlayer...%d", v);
    // Decided on whole seconds since the epoch: a first press never quits, and the turn of an
    // hour (where minutes x 60 + seconds starts again at 0) does not shorten the gap.
    const std::int64_t now = BackKeyWindow::clockValue();
    if (backKeyWindow.endsApp(now)) {
        engine::log("GameOver curTime smaller than preTime.");
        engine::Director::getInstance()->end();
        return;
    }
    // Reached when the release did not quit: the Java side is told, and this release becomes the
    // new reference. The gap is thus measured from the latest such release, not from the first
    // one.
    JNIUtils::CallJNI(kBackKeyCommand);
    lastBackTime = v;
    backKeyWindow.remember(now);
}

// The key listener goes first, so a back key during the slide cannot count towards quitting. The
// play screen's callback then rebuilds board, tray and score at once, while this layer still
// covers them, and the new game is ready when the slide of kSlideTime ends. The layer has to stay
// a child of the play screen during the callback, because the slide is started on it afterwards.
void GameOverScene::menuReplayCallback(engine::Ref*) {
    removeKeyListener(keyboardListener);
    GameCommon::getInstance()->playClickEffect();
    if (replayCallback) replayCallback();
    // The layer removes itself only as the last step of the sequence; removing it before the move
    // would cut the slide off.
    runAction(engine::Sequence::create(engine::MoveTo::create(kSlideTime, engine::Vec2(0, -getContentSize().height)),
                                       engine::CallFunc::create([this] { removeFromParentAndCleanup(true); })));
    JNIUtils::logEvent("event_replay");
}

void GameOverScene::menuHomeCallback(engine::Ref*) {
    JNIUtils::logEvent("event_home");
    GameCommon::getInstance()->playClickEffect();
    removeKeyListener(keyboardListener);
    engine::Director::getInstance()->replaceScene(HelloWorld::createScene());
}

void GameOverScene::menuShareCallback(engine::Ref*) {
    GameCommon* common = GameCommon::getInstance();
    common->playClickEffect();
    const int t = common->gameType();
    ScoreSharePicture* picture = ScoreSharePicture::create(t, common->score(t), PlatformUtils::aspectRatioIs_3_4());
    // The lambda captures nothing, so it does not depend on this layer still existing when the
    // file is written. It builds the path again from the writable folder and kShareFileName, the
    // same name given to saveToFile.
    const bool queued = picture && picture->saveToFile(kShareFileName, [](const std::string& /*path*/, bool written) {
        const std::string path = engine::FileUtils::getInstance().getWritablePath() + kShareFileName;
        // Handing over a path with no new picture behind it would share nothing, or an old
        // score; the player can tap share again.
        if (!written) {
            engine::log("save img failed: %s was not written, nothing shared.", path.c_str());
            return;
        }
        engine::log("save img success.");
        JNIUtils::Share(path);
    });
    // Covers both a picture that could not be created and a save that was refused. The event below
    // is logged in either case, so it counts taps on share, not pictures shared.
    if (!queued) engine::log("share score: the picture could not be rendered, nothing shared.");
    PlatformUtils::logEvent("share score");
}

// The same names are loaded again after a language change. The medal is chosen afresh from the
// current game type, and which panel is visible stays as init decided.
void GameOverScene::loadLanguagePictures() {
    showPicture(scoreImage, kScorePanelPicture);
    showPicture(bestScoreImage, kRecordPanelPicture);
    showPicture(typeImage, medalForType(GameCommon::getInstance()->gameType()));
    if (replayBtn) replayBtn->loadTextures(kReplayPicture, kReplayPressedPicture);
}

void GameOverScene::languageChangedCallback(engine::Ref*) { loadLanguagePictures(); }
