// The play screen: set-up and layout, the drag and drop of pieces, scoring and the end of a game.
#include "play/GameViewScene.h"

#include <algorithm>
#include <optional>
#include <string>

#include "common/GameCommon.h"
#include "common/LayerListeners.h"
#include "common/LayoutChild.h"
#include "common/PlatformUtils.h"
#include "core/BoardGeometry.h"
#include "core/BoardModel.h"
#include "core/ContentView.h"
#include "core/MoveChooser.h"
#include "core/Square.h"
#include "core/SquareSourceBar.h"
#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "menus/AlertView.h"
#include "menus/HelloWorld.h"
#include "play/GameInProgress.h"
#include "play/GameOverScene.h"
#include "play/HelpLayer.h"
#include "play/PauseScene.h"
#include "play/PlayFeatures.h"
#include "play/PlayerAids.h"

namespace {

using BoardGeometry::kMapStep;

// Runs the play screen from its layout to the end of a game. setContentView starts each game, the
// first from init and later ones through callbacks handed to the pause and game-over layers. A
// touch lifts a tray piece, drags it and drops it; the drop becomes a row and column, is judged,
// written to the board, scored and followed by the game-over check. selectedIndex and
// selectedSquare carry the held piece between those calls. The total is stored at once while a
// timer counts the shown number up to it; in game type 1 that timer also moves the barriers.
constexpr float kBoardShare = 0.75f;  // of the missing height, for the board
constexpr float kTopShare = 0.85f;    // of the missing height, for the top elements

// The node of that name among the root's direct children, or null with one line naming it.
constexpr const char* kLayoutOwner = "gameScene";

// The y axis points up, so a negative amount raises the node; fitTallScreen relies on that.
void moveDown(engine::Node* node, float by) {
    if (node) node->setPositionY(node->getPositionY() - by);
}

}  // namespace

// ---- creation -----------------------------------------------------------------------------

engine::Scene* GameViewScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    // Null is returned only when the scene itself fails; if the layer cannot be made, the caller
    // gets a scene without it.
    if (GameViewScene* layer = GameViewScene::create()) {
        layer->setTag(kLayerTag);
        scene->addChild(layer, 0);
    }
    return scene;
}

GameViewScene* GameViewScene::create() { return engine::createAutoreleased<GameViewScene>(); }

GameViewScene::GameViewScene()
    : playerAids(std::make_unique<PlayerAids>(*this, *this)),
      playFeatures(std::make_unique<PlayFeatures>(*this)),
      cellPool_(std::make_unique<engine::NodePool<Cell>>(kKeptCells)),
      dropRules_([] { return PlayFeatures::on(); }) {}

GameViewScene::~GameViewScene() = default;

engine::Node* GameViewScene::badge(int type) const {
    switch (type) {
        case BoardModel::kNormal: return normalImage;
        case BoardModel::kDifficult: return difficultImage;
        case BoardModel::kFunny: return funnyImage;
        default: return nullptr;
    }
}

bool GameViewScene::init() {
    if (!engine::Layer::init()) return false;
    visibleSize = engine::Director::getInstance()->getVisibleSize();

    engine::Node* root = engine::LayoutLoader::createNode(kLayoutName);
    addChild(root);

    bgSprite = layoutChildAs<engine::Sprite>(kLayoutOwner, root, "bgSprite", "sprite");
    normalImage = layoutChild(kLayoutOwner, root, "normalImage");
    difficultImage = layoutChild(kLayoutOwner, root, "difficultImage");
    funnyImage = layoutChild(kLayoutOwner, root, "funnyImage");
    backhomeBtn = layoutChildAs<engine::Button>(kLayoutOwner, root, "backhomeBtn", "button");
    if (backhomeBtn) backhomeBtn->addClickEventListener(onLocateClickCallback(backhomeBtn->getCallbackName()));
    pauseBtn = layoutChildAs<engine::Button>(kLayoutOwner, root, "pauseBtn", "button");
    if (pauseBtn) pauseBtn->addClickEventListener(onLocateClickCallback(pauseBtn->getCallbackName()));
    scoreText = layoutChildAs<engine::Text>(kLayoutOwner, root, "scoreText", "text");
    bestScoreText = layoutChildAs<engine::Text>(kLayoutOwner, root, "bestScoreText", "text");

    setBgImage();
    // Beside the pause button, moving with it on short and tall screens.
    if (pauseBtn) {
        const engine::Size pause = pauseBtn->getContentSize();
        playerAids->setHintButton(pauseBtn, engine::Vec2(-kHintButtonGap, pause.height / 2),
                                  [this] { menuHintCallback(nullptr); });
    }

    GameCommon* common = GameCommon::getInstance();
    gameType = common->gameType();
    needChangeBadCell = false;
    gameOverShown = false;
    selectedIndex = -1;

    showNumber(scoreText, 0);
    common->setScore(0, gameType);
    showNumber(bestScoreText, common->bestScore(gameType));

    // An unknown game type leaves the badges as the layout shows them.
    if (gameType >= BoardModel::kNormal && gameType <= BoardModel::kFunny) {
        engine::Node* badges[] = {normalImage, difficultImage, funnyImage};
        for (int i = 0; i < 3; ++i) {
            if (badges[i]) badges[i]->setVisible(i == gameType);
        }
    }

    setContentView();

    touchListener = engine::EventListenerTouchOneByOne::create();
    touchListener->setSwallowTouches(false);
    touchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    touchListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    touchListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener, this);

    adjustAndroidLayout();
    return true;
}

void GameViewScene::onEnter() {
    engine::Layer::onEnter();
    keyboardListener = addKeyListener(this);
}

void GameViewScene::onExit() {
    // Leaving the screen or the app ending: a game still on is kept for the next Play.
    playFeatures->keep();
    removeKeyListener(keyboardListener);
    engine::Layer::onExit();
}

engine::ClickCallback GameViewScene::onLocateClickCallback(const std::string& callbackName) {
    if (callbackName == "clickBackhomeBtn") return [this](engine::Ref* sender) { menuBackHomeCallback(sender); };
    if (callbackName == "clickPauseBtn") return [this](engine::Ref* sender) { menuPauseCallback(sender); };
    return [](engine::Ref*) {};
}

// Null for an unknown theme, in which case setBgImage keeps the picture from the layout.
const char* GameViewScene::backgroundForTheme(int theme) {
    switch (theme) {
        case 0: return "bg_game_dark.jpg";
        case 1: return "bg_game_bright.jpg";
        case 2: return "bg_game_tree.jpg";
        case 3: return "bg_game_snow.jpg";
        case 4: return "bg_game_sunset.jpg";
        default: return nullptr;
    }
}

void GameViewScene::setBgImage() {
    bgMode = GameCommon::getInstance()->gameBgMode();
    const char* picture = backgroundForTheme(bgMode);
    if (picture && bgSprite) bgSprite->setTexture(picture);
}

void GameViewScene::setContentView() {
    if (contentView) {
        contentView->giveCellsBack();
        contentView->removeFromParentAndCleanup(true);
        contentView = nullptr;
        dropRules_.setBoard(nullptr);
    }
    // A count-up of the old game must not go on writing its numbers over the new game's 0.
    unschedule(kRefreshScoreKey);
    displayScore = 0;
    addingScore = 0;
    // The held piece belongs to the tray that is thrown away below; holding on to it would
    // leave the next touch dragging a piece that no longer exists.
    selectedIndex = -1;
    selectedSquare = nullptr;

    gameOverShown = false;
    GameCommon* common = GameCommon::getInstance();
    gameType = common->gameType();
    if (gameType == BoardModel::kDifficult) needChangeBadCell = false;

    // With the player features on, a game left unfinished comes back as it was, dealt by no draw.
    const std::optional<SavedGame> resumed = playFeatures->gameToResume(gameType);
    contentView = resumed
                      ? ContentView::createShowing(cellPool_.get(), GameInProgress::boardOf(*resumed), resumed->colours)
                      : ContentView::create(cellPool_.get());
    if (contentView) {
        const float boardWidth = contentView->getContentSize().width;
        contentView->setPosition((visibleSize.width - boardWidth) / 2, visibleSize.height / 2 - kBoardBelowCentre);
        addChild(contentView);
        dropRules_.setBoard(contentView);
        initCellPosition();
        playerAids->newGame();
    } else {
        engine::log("gameScene: the board could not be made");
    }

    if (squareSourceBar) {
        for (const auto& piece : squareSourceBar->squares) squareSourceBar->giveCellsBack(*piece);
        squareSourceBar->removeFromParentAndCleanup(true);
        squareSourceBar = nullptr;
    }
    squareSourceBar = resumed ? SquareSourceBar::createHolding(cellPool_.get(), resumed->tray)
                              : SquareSourceBar::create(cellPool_.get());
    if (squareSourceBar) {
        squareSourceBar->setPosition(visibleSize.width, 0);
        addChild(squareSourceBar);
        squareSourceBar->runAction(engine::MoveTo::create(kTraySlideTime, engine::Vec2(0, 0)));
        playerAids->boardChanged();
    } else {
        engine::log("gameScene: the tray could not be made");
    }

    // A resumed game shows its score at once, with nothing left to count up.
    const int startScore = resumed ? resumed->score : 0;
    displayScore = startScore;
    showNumber(scoreText, startScore);
    common->setScore(startScore, gameType);
    showNumber(bestScoreText, common->bestScore(gameType));

    const float missing = missingHeight();
    if (missing > 0) {
        if (contentView) moveDown(contentView, missing * kBoardShare);
        engine::log("adjust finished.");
    }
    playFeatures->gameSetUp();
    if (resumed) {
        // The move the count-up would have made when it ended, then the test that follows it.
        if (resumed->barriersDue && contentView) contentView->changeBadCellPosition();
        checkIsGameOver();
    }
}

// Scales the visible height by the width ratio and compares it with the design height. With a
// design of 640 x 1136, a visible 640 x 960 gives 176, a short screen; 640 x 1200 gives -64, a
// tall one. Zero means no adjustment and is also the answer for a design width that is not
// positive.
float GameViewScene::missingHeight() const {
    const engine::Size design = PlatformUtils::designSize();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    if (design.width <= 0) return 0;
    const float h = visible.width / design.width * visible.height;
    if (h > design.height) return design.height - h;  // negative: a taller screen
    // Equal heights end here, and so would a NaN, for which both comparisons are false.
    if (!(h < design.height)) return 0;
    engine::log("resizeHeight : %f", h);
    return design.height - h;
}

void GameViewScene::adjustAndroidLayout() {
    const float missing = missingHeight();
    if (missing < 0) {
        fitTallScreen(-missing);
        return;
    }
    if (missing == 0) return;
    // The top elements move further than the board: with 176 missing they go down by 149.6 and the
    // board by 132, so the gap between them shrinks by 17.6.
    const float by = missing * kTopShare;
    for (engine::Node* node : topElements()) moveDown(node, by);
    engine::log("adjust finished.");
}

// Entries are null where the layout lacks a node; moveDown passes over those.
std::vector<engine::Node*> GameViewScene::topElements() const {
    return {scoreText, bestScoreText, normalImage, difficultImage, funnyImage, backhomeBtn, pauseBtn};
}

// A screen taller than the design keeps the board at the middle, so the top elements would end
// up under the board: they keep their distance from the top edge instead, and the background
// grows to cover the extra height. Nothing is logged (the short-screen lines stay as they are).
void GameViewScene::fitTallScreen(float extra) {
    for (engine::Node* node : topElements()) moveDown(node, -extra);
    // A picture without height would make the division below meaningless.
    if (!bgSprite || bgSprite->getContentSize().height <= 0) return;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const float cover = visible.height / bgSprite->getContentSize().height;
    // The scale is only ever raised, so a background that already covers the screen keeps its
    // size. A picture 1000 high on a visible height of 1200 needs 1.2, and its width grows by the
    // same factor.
    if (cover > bgSprite->getScaleY()) bgSprite->setScale(cover);
    bgSprite->setPosition(visible.width / 2, visible.height / 2);
    bgSprite->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
}

bool GameViewScene::touchesToPlace(int slot, int row, int col, engine::Vec2& down, engine::Vec2& up) const {
    if (!squareSourceBar || !contentView) return false;
    const auto& squares = squareSourceBar->squares;
    if (slot < 0 || static_cast<std::size_t>(slot) >= squares.size()) return false;
    const Square* piece = squares[static_cast<std::size_t>(slot)].get();
    const engine::Rect box = piece->getBoundingBox();
    down = engine::Vec2(box.getMidX(), box.getMidY() + squareSourceBar->getPositionY());
    // The drop divides the corner's board position by the 88-point cell; a corner 10 points
    // inside the cell is clear of the rounding threshold, so float noise cannot tip it over. The held piece's right
    // edge is at the finger, its lower edge kLiftHeight above it.
    constexpr float kCornerInset = 10;
    const engine::Vec2 cornerOnBoard(static_cast<float>(col) * kMapStep + kCornerInset,
                                     static_cast<float>(row) * kMapStep + kCornerInset);
    const engine::Vec2 corner = convertToNodeSpace(contentView->convertToWorldSpace(cornerOnBoard));
    up = convertToWorldSpace(engine::Vec2(corner.x + piece->getContentSize().width, corner.y - kLiftHeight));
    return true;
}

bool GameViewScene::touchToPutBack(int slot, engine::Vec2& up) const {
    if (!squareSourceBar || !contentView) return false;
    const auto& squares = squareSourceBar->squares;
    if (slot < 0 || static_cast<std::size_t>(slot) >= squares.size()) return false;
    const engine::Rect board = contentView->getBoundingBox();
    // Twice the edge tolerance: clear of it, and of the forgiving edges' half cell too.
    constexpr float kOff = 2 * BoardGeometry::kEdgeTolerance;
    const engine::Vec2 corner(board.getMinX() - kOff, board.getMinY() - kOff);
    const float w = squares[static_cast<std::size_t>(slot)]->getContentSize().width;
    up = convertToWorldSpace(engine::Vec2(corner.x + w, corner.y - kLiftHeight));
    return true;
}

void GameViewScene::initCellPosition() {
    if (!contentView) return;
    const engine::Vec2 origin = contentView->getPosition();
    for (int i = 0; i < BoardGeometry::kSize; ++i) {
        // The cell size, not the pitch: the placed piece is only shown until it is removed.
        contentView->rowPositionY[i] = origin.y + static_cast<float>(kMapStep * i);
        contentView->colPositionX[i] = origin.x + static_cast<float>(kMapStep * i);
    }
}

// All four edges count as inside.
bool GameViewScene::isPointInView(const engine::Vec2& point, const engine::Rect& rect) const {
    return rect.origin.x <= point.x && point.x <= rect.origin.x + rect.size.width && rect.origin.y <= point.y &&
           point.y <= rect.origin.y + rect.size.height;
}

void GameViewScene::showNumber(engine::Text* text, int s) {
    if (text) text->setString(std::to_string(s));
}

// ---- drag and drop ------------------------------------------------------------------------

bool GameViewScene::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // While a piece is held, another finger cannot pick a second one.
    if (selectedIndex != -1) return true;
    selectedSquare = nullptr;
    if (!squareSourceBar || !touch) return true;
    const engine::Vec2 p = touch->getLocation();
    const float trayY = squareSourceBar->getPositionY();
    const auto& squares = squareSourceBar->squares;
    // The margin can make neighbouring hit areas overlap; the loop stops at the first hit, so the
    // lower slot wins.
    for (std::size_t i = 0; i < squares.size(); ++i) {
        const engine::Rect box = squares[i]->getBoundingBox();
        // The tray's vertical offset counts, its horizontal one not: while the tray slides in,
        // pieces are taken at their resting places.
        const engine::Rect hitRect(box.origin.x - kTouchMargin, box.origin.y + trayY - kTouchMargin,
                                   box.size.width + 2 * kTouchMargin, box.size.height + 2 * kTouchMargin);
        if (isPointInView(p, hitRect)) {
            selectedIndex = static_cast<std::int32_t>(i);
            break;
        }
    }
    if (selectedIndex < 0) return true;

    GameCommon::getInstance()->playChooseEffect();
    // Relies on each piece's tag being its slot number, which placeCurrentSelectedSquare restores
    // after every removal.
    selectedSquare = dynamic_cast<Square*>(squareSourceBar->getChildByTag(selectedIndex));
    if (!selectedSquare) {
        engine::log("tray: no piece tagged %d; taking slot %d", selectedIndex, selectedIndex);
        selectedSquare = squares[static_cast<std::size_t>(selectedIndex)].get();
    }
    // With the anchor at (0, 0) the position is the piece's lower left corner, which the lift, the
    // drag and the drop all take it to be.
    selectedSquare->setIgnoreAnchorPointForPosition(false);
    selectedSquare->setAnchorPoint(engine::Vec2(0, 0));
    if (!PlatformUtils::aspectRatioIs_3_4()) engine::log("scale to ");
    const float w = selectedSquare->getContentSize().width;
    selectedSquare->runAction(
        engine::Spawn::create(engine::ScaleTo::create(kLiftTime, kDragScale),
                              engine::MoveTo::create(kLiftTime, engine::Vec2(p.x - w, p.y + kLiftHeight))));
    return true;
}

void GameViewScene::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (selectedIndex < 0 || !selectedSquare || !touch) return;
    const engine::Vec2 p = touch->getLocation();
    // The lift may still be running and would fight the finger for the position, so it is stopped
    // and its final scale set at once.
    selectedSquare->stopAllActions();
    selectedSquare->setScale(kDragScale);
    selectedSquare->setPosition(p.x - selectedSquare->getContentSize().width, p.y + kLiftHeight);
}

void GameViewScene::onTouchEnded(engine::Touch*, engine::Event*) {
    engine::log("Calling onTouchended -- selectedIndex : %d", selectedIndex);
    if (selectedIndex < 0 || GameCommon::getInstance()->isRunningInbackground()) return;
    engine::log("onTouchended -- selectedIndex : %d", selectedIndex);
    selectedIndex = -1;
    if (!selectedSquare || !contentView) return;

    const DropTarget target = dropRules_.dropTargetAt(selectedSquare->getPosition());
    switch (target.kind) {
        case DropTarget::Kind::OffBoard:
            engine::log("not in content view");
            putDownBlocksFailded();
            return;
        case DropTarget::Kind::PastTheEdge: putDownBlocksFailded(); return;
        case DropTarget::Kind::Cell: placeCurrentSelectedSquare(target.row, target.col); return;
    }
}

void GameViewScene::placeCurrentSelectedSquare(int row, int col) {
    if (!selectedSquare || !contentView || !squareSourceBar) return;
    const int t = selectedSquare->type;
    switch (dropRules_.judgeDrop(selectedSquare, row, col)) {
        case DropVerdict::KeyCellTaken:
            engine::log("cell is 1");
            putDownBlocksFailded();
            return;
        case DropVerdict::NoSpace:
            engine::log("no enough space");
            putDownBlocksFailded();
            return;
        case DropVerdict::Fits: break;
    }

    GameCommon::getInstance()->playPutDownEffect();
    selectedSquare->setPosition(contentView->colPositionX[static_cast<std::size_t>(col)],
                                contentView->rowPositionY[static_cast<std::size_t>(row)]);
    selectedSquare->setScale(kDragScale);

    const ContentView::DropResult dropped = contentView->dropPiece(t, row, col);
    addScore(selectedSquare->cellCount + getRewardScore(dropped.lines) + dropped.crossReward);

    // The board shows the piece's cells now; the piece itself goes, its cells to the next deal.
    squareSourceBar->take(squareSourceBar->indexOf(selectedSquare));
    selectedSquare = nullptr;

    if (squareSourceBar->squares.empty()) {
        squareSourceBar->setPosition(visibleSize.width, 0);
        squareSourceBar->loadSquare();
        squareSourceBar->runAction(
            engine::Sequence::create(engine::MoveTo::create(kRefillSlideTime, engine::Vec2(0, 0)),
                                     engine::CallFunc::create([] { engine::log("action done"); })));
    }
    checkIsGameOver();
    playFeatures->dropped();
}

bool GameViewScene::couldPlaceInContentViewInPosition(const Square* square, int row, int col) const {
    return dropRules_.couldPlace(square, row, col);
}

// Sends the held piece back to its tray slot. selectedSquare stays set, but onTouchEnded has reset
// selectedIndex by then, so later moves do not drag it.
void GameViewScene::putDownBlocksFailded() {
    GameCommon::getInstance()->playPutDownFailEffect();
    if (!selectedSquare) return;
    // After a quick tap the lift may still be running; left alone it would carry the piece away
    // from its home again.
    selectedSquare->stopAllActions();
    selectedSquare->setScale(1.0f);
    selectedSquare->setPosition(selectedSquare->homePosition);
}

// Completes a drop held back by the background test in onTouchEnded. The background state has to
// be over by then, or the piece simply stays held; with no piece held nothing is dropped.
void GameViewScene::doForegroundOperation() { onTouchEnded(nullptr, nullptr); }

// ---- scoring and the end of a game --------------------------------------------------------

float GameViewScene::scoreInterval(int points) {
    if (points < 20) return 0.05f;
    if (points < 80) return 0.01f;
    if (points < 220) return 0.005f;
    return 0.002f;
}

// Each further line of the same drop is worth 10 more than the one before: 10, then 20 for a total
// of 30, then 30 for 60. Seven lines give 280, and higher counts earn no more.
int GameViewScene::getRewardScore(int lines) {
    switch (lines) {
        case 0: return 0;
        case 1: return 10;
        case 2: return 30;
        case 3: return 60;
        case 4: return 100;
        case 5: return 150;
        case 6: return 210;
        default: return 280;
    }
}

void GameViewScene::addScore(int points) {
    GameCommon* common = GameCommon::getInstance();
    const int stored = common->score(gameType);
    addingScore = points;
    // The display restarts from the total before this addition and counts exactly `points`
    // ticks at this addition's interval, so it ends on the stored total. A count still running
    // is dropped; a hundred its display had not reached yet is passed by the jump all the same.
    if (isScheduled(kRefreshScoreKey) && !gameOverShown && gameType == BoardModel::kDifficult &&
        stored / 100 > displayScore / 100) {
        needChangeBadCell = true;
    }
    displayScore = stored;
    unschedule(kRefreshScoreKey);
    if (points > 0) {
        schedule([this](float dt) { refreshScore(dt); }, kRefreshScoreKey, scoreInterval(points),
                 static_cast<unsigned>(points - 1), 0);
    }
    common->setScore(stored + points, gameType);
}

void GameViewScene::refreshScore(float) {
    GameCommon* common = GameCommon::getInstance();
    const int stored = common->score(gameType);
    if (gameType == BoardModel::kFunny && addingScore > 219) {
        displayScore += displayScore + 5 >= stored ? 1 : 5;
        showNumber(scoreText, displayScore);
        playFeatures->scoreShown(displayScore);
        if (displayScore >= stored) unschedule(kRefreshScoreKey);
        return;
    }
    ++displayScore;
    if (!gameOverShown && gameType == BoardModel::kDifficult) {
        if (displayScore % 100 == 0) needChangeBadCell = true;
        // The barriers move at the end of the addition that crossed the hundred.
        if (displayScore == stored && needChangeBadCell) {
            if (contentView) contentView->changeBadCellPosition();
            needChangeBadCell = false;
            checkIsGameOver();
        }
    }
    showNumber(scoreText, displayScore);
    playFeatures->scoreShown(displayScore);
    if (displayScore >= stored) unschedule(kRefreshScoreKey);
}

void GameViewScene::checkIsGameOver() {
    if (!contentView || !squareSourceBar) return;
    playerAids->boardChanged();
    if (!contentView->isGameOver(squareSourceBar->squares)) {
        gameOverShown = false;
        return;
    }
    PlatformUtils::showBigAd();
    gameOverShown = true;

    gameOverScene = GameOverScene::create();
    if (gameOverScene) {
        gameOverScene->replayCallback = [this] { setContentView(); };
        addChild(gameOverScene, kModalZOrder);
        gameOverScene->setPosition(0, -visibleSize.height);
        GameOverScene* layer = gameOverScene;
        gameOverScene->runAction(
            engine::Sequence::create(engine::MoveTo::create(kGameOverSlideTime, engine::Vec2(0, 0)),
                                     engine::CallFunc::create([layer] { layer->setOpacity(kGameOverOpacity); })));
    } else {
        engine::log("gameScene: the game-over layer could not be made");
    }

    GameCommon* common = GameCommon::getInstance();
    const int current = common->score(gameType);
    const int best = common->bestScore(gameType);
    playFeatures->gameEnded(gameType, current);
    if (current > best) {
        common->setBestScore(current, gameType);
        common->playWinEffect();
    } else {
        common->playLoseEffect();
    }
}

// ---- the hint -------------------------------------------------------------------------------

bool GameViewScene::showHint() {
    if (!playerAids->isOn() || !contentView || !squareSourceBar || gameOverShown || selectedIndex >= 0) return false;
    std::vector<int> types;
    for (const auto& piece : squareSourceBar->squares) types.push_back(piece->type);
    const std::optional<MoveChooser::Move> move = MoveChooser::hintFor(contentView->model(), types);
    if (!move) return false;
    playerAids->showHint(*move);
    return playerAids->hint().has_value();
}

void GameViewScene::menuHintCallback(engine::Ref*) {
    GameCommon::getInstance()->playClickEffect();
    showHint();
}

// ---- leaving and pausing ------------------------------------------------------------------
// Neither way out stops the game's timers: the layers on top only swallow the touches.

void GameViewScene::menuPauseCallback(engine::Ref*) {
    GameCommon::getInstance()->playClickEffect();
    PauseScene* pause = PauseScene::create();
    if (!pause) {
        engine::log("gameScene: the pause layer could not be made");
        return;
    }
    pause->setPosition(0, 0);
    // A confirmed restart rebuilds the board, the tray and the score on this screen.
    pause->restartCallback = [this] {
        playFeatures->abandoned();
        setContentView();
    };
    addChild(pause, kModalZOrder, kPauseLayerName);
}

// Only asks; the way home runs through yesCallback. The sender is not used, so the key handler can
// pass null.
void GameViewScene::menuBackHomeCallback(engine::Ref*) {
    GameCommon::getInstance()->playClickEffect();
    AlertView* alert = AlertView::createWithTitle(false);
    if (!alert) {
        engine::log("gameScene: the leave-game confirmation could not be made");
        return;
    }
    alert->yesCallback = [this] { backHome(); };
    addChild(alert, kModalZOrder, kAlertHomeName);
    PlatformUtils::logEvent("show Alert");
}

void GameViewScene::onKeyPressed(engine::KeyCode, engine::Event*) {}

void GameViewScene::onKeyReleased(engine::KeyCode code, engine::Event*) {
    // The pause and game-over layers, and the first plays' help, handle keys themselves.
    if (getChildByName(kPauseLayerName) || gameOverShown || getChildByName(HelpLayer::kName)) return;
    if (getChildByName(kAlertHomeName)) {
        removeChildByName(kAlertHomeName, true);
        return;
    }
    // With the aids on, H asks for a hint; otherwise it is a key like any other.
    if (code == engine::KeyCode::KEY_H && playerAids->isOn()) {
        showHint();
        return;
    }
    menuBackHomeCallback(nullptr);
}

void GameViewScene::backHome() {
    playFeatures->abandoned();
    removeKeyListener(keyboardListener);
    // The play layer, its board, tray and open layers go with the old scene.
    engine::Director::getInstance()->replaceScene(HelloWorld::createScene());
}
