// The play-screen fixture: booting, boards, trays and touches.
#include "tests/game/play/PlayFixture.h"

#include <algorithm>

#include "common/PlatformUtils.h"
#include "core/SquareCatalogue.h"
#include "engine/host/HeadlessHost.h"
#include "engine/io/FileUtils.h"
#include "engine/runtime/GLView.h"

// Boots the game on the headless host, puts a play screen on it and gives tests the means to
// arrange boards and trays, drag pieces and read what was recorded. startPlay() comes first, since
// it sets the play_ pointer that the other helpers reach the board and tray through. Boards and
// trays are then written straight into the live objects, while dragTo() goes through real touches.
// The effects() and commands() readers empty the record they read, so lines they filter out are
// lost too.
void PlayTest::setUpResources(bool tablet) {
    engine::Director* director = engine::Director::getInstance();
    director->getOpenGLView()->setDesignResolutionSize(tablet ? 1536 : 1080, tablet ? 2048 : 1920,
                                                       engine::ResolutionPolicy::FIXED_WIDTH);
    engine::FileUtils::getInstance().setSearchPaths(
        {tablet ? "res/pad" : "res/phone/", "res", "res/common", "en_lproj"});
}

void PlayTest::startPlay(const PlayOptions& options) {
    bptest::BootOptions boot;
    boot.frameWidth = options.frameWidth;
    boot.frameHeight = options.frameHeight;
    boot.clockStart = options.clockStart;
    boot.launch = false;
    boot.writablePath = options.writablePath;
    // The store is filled before the boot, so the game finds these values when it first reads
    // them.
    boot.store = {{"GameType", options.gameType}, {"isDayMode", options.theme}};
    const char* bestKeys[] = {"BestScore", "BestScoreDifficult", "BestScoreFunny"};
    // The game type is the index into bestKeys. Tests also pass types outside 0 to 2, such as 5;
    // the check keeps those from reading past the array, and no best score is stored for them.
    if (options.gameType >= 0 && options.gameType <= 2) boot.store[bestKeys[options.gameType]] = options.bestScore;
    this->boot(boot);

    // The frame's shape selects the device class: 1536 x 2048 is 3:4 and takes the tablet set,
    // 1080 x 1920 takes the phone set.
    setUpResources(PlatformUtils::aspectRatioIs_3_4());
    engine::Director* director = engine::Director::getInstance();
    director->setAnimationInterval(options.frameInterval);
    scene_ = GameViewScene::createScene();
    // A failed ASSERT returns from startPlay() only; the calling test carries on with its next
    // line.
    ASSERT_NE(scene_, nullptr);
    play_ = dynamic_cast<GameViewScene*>(scene_->getChildByTag(GameViewScene::kLayerTag));
    ASSERT_NE(play_, nullptr);
    director->runWithScene(scene_);
    host().advance(0.25);  // the tray's slide of 0.2 s
    setUpLog_ = takeLog();
    takeAudio();
    takeJavaCalls();
}

// The slot is a position in the tray's list. A negative slot or one past the end gives null, so
// tests can ask for a piece without checking the count first.
Square* PlayTest::piece(int slot) const {
    const auto& squares = tray()->squares;
    return slot >= 0 && static_cast<std::size_t>(slot) < squares.size() ? squares[static_cast<std::size_t>(slot)].get()
                                                                        : nullptr;
}

void PlayTest::deal(const std::vector<int>& types) {
    SquareSourceBar* bar = tray();
    // Each piece leaves the node tree while the list still holds it; the list is emptied
    // afterwards.
    for (auto& square : bar->squares) square->removeFromParentAndCleanup(true);
    bar->squares.clear();
    // The same layout as a deal: three slots around the quarters of the width, 82 above the
    // tray's middle.
    const float w = engine::Director::getInstance()->getVisibleSize().width;
    const float trayHeight = bar->getContentSize().height;
    for (std::size_t slot = 0; slot < types.size(); ++slot) {
        Square* square = Square::create();
        square->createRandomSquare(types[slot]);
        square->type = types[slot];
        const engine::Size size = square->getContentSize();
        // With a width of 1080 and a piece 276 wide, the three slots start at x = 82, 402 and 722.
        // Any slot above 1 takes the last formula, so a fourth type would lie on the third.
        const float x = slot == 0   ? w / 4 - size.width / 2 - 50
                        : slot == 1 ? w / 2 - size.width / 2
                                    : 3 * w / 4 - size.width / 2 + 50;
        const engine::Vec2 position(x, trayHeight / 2 - size.height / 2 + 82);
        square->setPosition(position);
        // Position and homePosition get the same point, so the piece starts out at its home.
        square->homePosition = position;
        square->setTag(static_cast<int>(slot));
        bar->addChild(square);
        bar->squares.emplace_back(square);
    }
    takeLog();  // the pieces' own lines
}

void PlayTest::setBoard(const std::vector<std::string>& rows) {
    ASSERT_EQ(rows.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(rows[static_cast<std::size_t>(i)].size(), 10u);
        // The strings run from top to bottom but rows count from the bottom, so string 0 is row 9.
        // A '#' at column 3 of string 8 lands in row 1, index 13.
        const int row = 9 - i;
        for (int col = 0; col < 10; ++col) {
            const char c = rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(col)];
            board()->model().setCode(row * 10 + col, c == '#' ? 1 : 0);
        }
    }
    // Called after the last code is written, so it works on the finished board.
    board()->model().resetSumArray();
}

// Fills all 100 cells and then opens the holes, so a hole listed twice does no harm. Rows and
// columns must be 0 to 9; they are not checked.
void PlayTest::fillBoardExcept(const std::vector<std::pair<int, int>>& holes) {
    for (int i = 0; i < 100; ++i) board()->model().setCode(i, 1);
    for (const auto& [r, c] : holes) board()->model().setCode(r * 10 + c, 0);
    board()->model().resetSumArray();
}

// Starts from the board's present position, so it follows a board moved down on a short screen.
// Cell (1, 2) lies 184 right of and 92 above that origin.
engine::Vec2 PlayTest::cellCorner(int row, int col) const {
    const engine::Vec2 origin = board()->getPosition();
    // Cells are drawn 92 points apart.
    return origin + engine::Vec2(92.0f * static_cast<float>(col), 92.0f * static_cast<float>(row));
}

// The box is in tray coordinates and only the tray's height is added, so the result is right once
// the tray has slid to x = 0. The slot must hold a piece.
engine::Vec2 PlayTest::pieceCentre(int slot) const {
    const engine::Rect box = piece(slot)->getBoundingBox();
    return engine::Vec2(box.getMidX(), box.getMidY() + tray()->getPositionY());
}

// The inverse of how a held piece hangs on the finger: its left edge is one piece width to the
// left and its lower edge 150 higher. Corner (82, 640) with width 276 needs the finger at (358,
// 490).
engine::Vec2 PlayTest::fingerFor(const engine::Vec2& corner, float pieceWidth) {
    return engine::Vec2(corner.x + pieceWidth, corner.y - 150.0f);  // the lift height
}

void PlayTest::dragTo(int slot, const engine::Vec2& corner) {
    Square* square = piece(slot);
    ASSERT_NE(square, nullptr) << "no piece in slot " << slot;
    const engine::Vec2 finger = fingerFor(corner, square->getContentSize().width);
    host().touchDown(pieceCentre(slot));
    host().touchMove(finger);
    host().touchUp(finger);
}

std::vector<std::string> PlayTest::effects() {
    std::vector<std::string> out;
    const std::string prefix = "play effect ";
    for (const std::string& line : takeAudio()) {
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test.
        if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    }
    return out;
}

std::vector<int> PlayTest::commands() {
    std::vector<int> out;
    const std::string prefix = "onJniCall ";
    for (const std::string& call : takeJavaCalls()) {
        if (call.rfind(prefix, 0) == 0) out.push_back(std::stoi(call.substr(prefix.size())));
    }
    return out;
}

std::vector<std::pair<double, std::string>> PlayTest::watchScore(double seconds) {
    std::vector<std::pair<double, std::string>> changes;
    const double start = host().getVirtualTime();
    std::string last = shownScore();
    // The small tolerance keeps rounding in the summed frame times from adding one more frame at
    // the end.
    while (host().getVirtualTime() - start < seconds - 1e-9) {
        host().step();
        const std::string now = shownScore();
        // The text is compared once per frame, so several changes within one frame count as one,
        // and the text shown at the call itself is not reported.
        if (now != last) changes.emplace_back(host().getVirtualTime() - start, now);
        last = now;
    }
    return changes;
}

bool PlayTest::hasLine(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

int PlayTest::countLines(const std::vector<std::string>& log, const std::string& line) {
    return static_cast<int>(std::count(log.begin(), log.end(), line));
}

// Searches the play layer's direct children by type and returns the first match, or null when no
// such layer is open.
GameOverScene* PlayTest::shownGameOver() const {
    for (engine::Node* child : play_->getChildren()) {
        if (auto* layer = dynamic_cast<GameOverScene*>(child)) return layer;
    }
    return nullptr;
}
