// The play screen: the layer a game is played on. It owns the board and the tray of the current
// game, turns touches into picking up, dragging and dropping pieces, counts the score up and ends
// the game when nothing in the tray fits any more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/runtime/Event.h"
#include "engine/scene/Layer.h"
#include "engine/scene/NodePool.h"
#include "engine/ui/Widget.h"
#include "play/DropRules.h"
#include "play/PlayState.h"

namespace engine {
class Button;
class Scene;
class Sprite;
class Text;
}  // namespace engine

class Cell;
class ContentView;
class GameOverScene;
class PlayFeatures;
class PlayerAids;
class Square;
class SquareSourceBar;

class GameViewScene : public engine::Layer, public engine::WidgetCallbackHandler, public PlayState {
public:
    // A new scene holding a new play layer (tag kLayerTag, z-order 0); autoreleased.
    static engine::Scene* createScene();
    // A new play layer, or null when the base layer's initialisation fails; autoreleased.
    static GameViewScene* create();

    ~GameViewScene() override;
    void onEnter() override;
    void onExit() override;
    // Builds the screen and sets up the first game; false only when the base layer fails.
    bool init() override;

    // ---- touches (the drag and drop of pieces) ----------------------------------------------
    // Always claims the touch; picks up the first piece whose grown box holds the point.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    // Drops the held piece; it reads neither argument, so both may be null.
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    // ---- keys -------------------------------------------------------------------------------
    void onKeyPressed(engine::KeyCode code, engine::Event* event);
    void onKeyReleased(engine::KeyCode code, engine::Event* event);
    // ---- layout callbacks -------------------------------------------------------------------
    engine::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    // ---- the screen and the game ------------------------------------------------------------
    // Shows the background picture of the stored theme.
    void setBgImage();
    // Sets up a new game: a new board and tray, the shown and stored score back to 0. The
    // pause layer's restart and the game-over layer's replay run it too.
    void setContentView();
    // Moves the top elements down on a screen shorter than the design height (once).
    void adjustAndroidLayout();
    // Where a dropped piece lands per row and column, from the board's position.
    void initCellPosition();
    // Edges count as inside.
    bool isPointInView(const engine::Vec2& point, const engine::Rect& rect) const;
    // Where a player touches down and lets go (world coordinates) to drop the tray piece in `slot`
    // with its corner on board cell (row, col): the pick-up point is the piece's resting box in
    // the tray (shifted by the tray's height, not its slide), the release puts the held piece's
    // corner a little inside that cell. False when the board, tray or slot is missing. The bot,
    // the monkey and the reliability tests drag with it.
    bool touchesToPlace(int slot, int row, int col, engine::Vec2& down, engine::Vec2& up) const;
    // Where a finger lets go (world coordinates) so that the piece held from `slot` goes back:
    // its corner lands below and left of the board, past the edge tolerance, on every frame
    // shape, and the drop logs "not in content view". False when the board, tray or slot is
    // missing.
    bool touchToPutBack(int slot, engine::Vec2& up) const;

    // ---- drag and drop ----------------------------------------------------------------------
    // Places the held piece with its anchor on (row, col) or puts it back.
    void placeCurrentSelectedSquare(int row, int col);
    // True when the piece fits with its anchor on (row, col) of the current board.
    bool couldPlaceInContentViewInPosition(const Square* square, int row, int col) const;
    // Puts the held piece back into its tray slot, at once.
    void putDownBlocksFailded();
    // Ends a drag that going to the background cut off; the application runs it on return.
    void doForegroundOperation();

    // ---- scoring and the end of a game ------------------------------------------------------
    // Adds the points of one drop to the stored score at once and counts the shown number up.
    void addScore(int points);
    // One tick of the count-up (scheduler callback; the elapsed time is not used).
    void refreshScore(float elapsed);
    // The reward for lines cleared together.
    static int getRewardScore(int lines);
    // Ends the game when none of the pieces left in the tray fits anywhere.
    void checkIsGameOver();

    // ---- the hint (a player feature) ----------------------------------------------------------
    // Shows the greedy chooser's move for the board and tray as the landing preview, while the
    // aids are on, nothing is held and the game is open; false when none is shown. The score,
    // the board and the tray stay as they are.
    bool showHint();
    // The hint button's tap (the button is there while the aids are on).
    void menuHintCallback(engine::Ref* sender);

    // ---- leaving and pausing ----------------------------------------------------------------
    void menuPauseCallback(engine::Ref* sender);
    void menuBackHomeCallback(engine::Ref* sender);
    void backHome();

    // ---- what the screen shows of its game (read-only) ---------------------------------------
    const ContentView* board() const override { return contentView; }
    const SquareSourceBar* tray() const override { return squareSourceBar; }
    int heldSlot() const override { return selectedIndex; }
    const Square* heldPiece() const override { return selectedSquare; }
    int theme() const override { return bgMode; }
    const DropRules& dropRules() const override { return dropRules_; }
    // The game type of the game on show.
    int currentGameType() const { return gameType; }
    // True from the game-over test's success until the next game is set up.
    bool isGameOverShown() const { return gameOverShown; }
    // Difficult: the count-up has passed a hundred and the barriers move when it ends.
    bool barriersDue() const { return needChangeBadCell; }
    // The number the score text counts up (it trails the stored score during a count-up).
    int shownScore() const { return displayScore; }
    const engine::Size& screenSize() const { return visibleSize; }
    // The game-over layer opened last (null before the first end of a game).
    GameOverScene* gameOverLayer() const { return gameOverScene; }
    // The layout's nodes, for taps and for looking at them.
    engine::Sprite* background() const { return bgSprite; }
    // The badge of a game type (0 Normal, 1 Difficult, 2 Funny); null for any other.
    engine::Node* badge(int type) const;
    engine::Button* backHomeButton() const { return backhomeBtn; }
    engine::Button* pauseButton() const { return pauseBtn; }
    engine::Text* scoreLabel() const { return scoreText; }
    engine::Text* bestScoreLabel() const { return bestScoreText; }
    // Present while the screen is entered (null after leaving it or going home).
    engine::EventListenerKeyboard* keyListener() const { return keyboardListener; }
    // The player features of this screen; the runner switches them.
    const PlayerAids& aids() const { return *playerAids; }
    PlayerAids& aids() { return *playerAids; }
    // The features that keep, resume and count games; the application keeps the game through
    // them when it goes to the background.
    PlayFeatures& features() { return *playFeatures; }

private:
    // Tests and benches lay out a game (a board, a tray, a held piece, a score) through it; it
    // lives with them (tests/support/PlaySetUp.h).
    friend struct PlaySetUp;

    // ---- members in their fixed order (screen elements belong to the node tree) ---------
    std::int32_t gameType = 0;
    bool needChangeBadCell = false;
    bool gameOverShown = false;
    engine::Size visibleSize;
    SquareSourceBar* squareSourceBar = nullptr;
    GameOverScene* gameOverScene = nullptr;
    std::int32_t selectedIndex = -1;
    std::int32_t displayScore = 0;
    std::int32_t addingScore = 0;
    engine::EventListenerTouchOneByOne* touchListener = nullptr;
    ContentView* contentView = nullptr;
    // The piece being dragged; null once it has been placed (it is gone then).
    Square* selectedSquare = nullptr;
    std::int32_t bgMode = 0;
    engine::Sprite* bgSprite = nullptr;
    engine::Node* normalImage = nullptr;
    engine::Node* difficultImage = nullptr;
    engine::Node* funnyImage = nullptr;
    engine::Button* backhomeBtn = nullptr;
    engine::Button* pauseBtn = nullptr;
    engine::Text* scoreText = nullptr;
    engine::Text* bestScoreText = nullptr;
    engine::EventListenerKeyboard* keyboardListener = nullptr;
    // The aids to the player (landing preview, lines about to clear, pieces that fit nowhere);
    // they only look at the game.
    std::unique_ptr<PlayerAids> playerAids;
    // The player features that keep, resume and count games (nothing while they are off).
    std::unique_ptr<PlayFeatures> playFeatures;

public:
    // ---- constants --------------------------------------------------------------------------
    static constexpr int kLayerTag = 4527;     // the application finds the game by it
    static constexpr int kModalZOrder = 2;     // pause, confirmation and game-over layers
    static constexpr float kTouchMargin = 46;  // a piece's box grown on every side
    static constexpr float kLiftTime = 0.15f;
    static constexpr float kDragScale = 2.0f;
    static constexpr float kLiftHeight = 150;  // the held piece's lower edge above the finger
    static constexpr float kTraySlideTime = 0.2f;
    static constexpr float kRefillSlideTime = 0.3f;
    static constexpr float kGameOverSlideTime = 0.2f;
    static constexpr std::uint8_t kGameOverOpacity = 178;
    static constexpr float kBoardBelowCentre = 320;  // the board's lower edge under mid-height
    static constexpr float kHintButtonGap = 80;      // the hint button's centre left of the pause's edge
    static constexpr const char* kRefreshScoreKey = "refreshScore";
    static constexpr const char* kLayoutName = "gameScene";
    static constexpr const char* kPauseLayerName = "pauseLayer";
    static constexpr const char* kAlertHomeName = "showingAlertHome";

    // The count-up interval for an addition of that many points.
    static float scoreInterval(int points);
    // The background picture of a theme; null for an unknown theme.
    static const char* backgroundForTheme(int theme);

    GameViewScene();

private:
    // The design height of the device class minus the visible height at the visible width's
    // scale: positive on a short screen (logged), negative on a tall one, 0 when it fits.
    float missingHeight() const;
    std::vector<engine::Node*> topElements() const;
    void fitTallScreen(float extra);
    // Shows s in a score text as a decimal number.
    static void showNumber(engine::Text* text, int s);

    // The cells of boards and pieces that have gone, for the next board and the next deal: a
    // game makes a hundred board cells and a few per piece. Room for a board and a full tray.
    static constexpr std::size_t kKeptCells = 160;
    std::unique_ptr<engine::NodePool<Cell>> cellPool_;
    // Forgiving while the player features are on.
    DropRules dropRules_;
};
