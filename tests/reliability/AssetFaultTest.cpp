// Broken assets: each fault in a copy of the resource tree gives one clear log line and a
// stand-in on screen, and a game still plays from the menu to the game-over layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/Cell.h"
#include "core/ContentView.h"
#include "engine/render/image/Texture.h"
#include "engine/render/text/FontCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "play/GameOverScene.h"
#include "play/GameViewScene.h"
#include "tests/reliability/PlayDriver.h"
#include "tests/reliability/ResourceTree.h"
#include "tests/support/AppFixture.h"

namespace {

using Lines = std::vector<std::string>;

// The prefixes of the engine's broken-asset lines.
const char* const kAssetLinePrefixes[] = {"texture: ", "layout: ", "audio: ", "font: ", "particle: ", "store: "};

// The store's keys of the current and the best score, by game type.
const char* const kScoreKeys[] = {"UserScore", "UserScoreDifficult", "UserScoreFunny"};
// Both key arrays are indexed by AssetFault::gameType, so their order must agree: type 1 reads
// "UserScoreDifficult" here and "BestScoreDifficult" in the other. A further game type needs an
// entry in each.
const char* const kBestScoreKeys[] = {"BestScore", "BestScoreDifficult", "BestScoreFunny"};

// rfind with position 0 can match only at the very start, so this is a prefix test. Lines such as
// "gameScene: the layout has no node ..." carry none of the prefixes and do not count as asset
// lines.
bool isAssetLine(const std::string& line) {
    return std::any_of(std::begin(kAssetLinePrefixes), std::end(kAssetLinePrefixes),
                       [&](const char* prefix) { return line.rfind(prefix, 0) == 0; });
}

// Declared early because the two types need each other: the fault's checks take the fixture by
// reference, and the fixture takes AssetFault as its test parameter.
class AssetFaultTest;

struct AssetFault {
    const char* name;
    // Passed to startFromMenu and also used as the index into the score key arrays, so it must
    // stay within 0 to 2.
    int gameType;
    // Breaks the copy; false when there was nothing to break.
    std::function<bool(bptest::ResourceTree&)> apply;
    // The line the fault gives, or (ending in "...") the start of it.
    std::string line;
    // Expectations on the screen once the game shows, and once it is over (either may be empty).
    std::function<void(AssetFaultTest&)> atStart;
    // Runs after playToEnd and the score checks, so result() is filled by then; atStart runs
    // before the first drop is played.
    std::function<void(AssetFaultTest&)> atEnd;
};

// Test names print the fault's name, not its bytes.
void PrintTo(const AssetFault& fault, std::ostream* out) { *out << fault.name; }

// Compares whole lines unless the expected text ends in "...", in which case those three
// characters are cut and the rest must be a prefix. "layout: ..." thus accepts whatever starts
// with "layout: ". A bare "..." is not longer than the ellipsis and is compared literally.
bool matches(const std::string& line, const std::string& expected) {
    const std::string ellipsis = "...";
    if (expected.size() > ellipsis.size() && expected.compare(expected.size() - 3, 3, ellipsis) == 0) {
        return line.rfind(expected.substr(0, expected.size() - 3), 0) == 0;
    }
    return line == expected;
}

class AssetFaultTest : public bptest::GameAppTest, public ::testing::WithParamInterface<AssetFault> {
public:
    // Null until bootOnTree has made the driver. The checks below dereference it directly, so they
    // may run only once a game has started.
    GameViewScene* play() { return driver_ ? driver_->playLayer() : nullptr; }
    bptest::PlayDriver& driver() { return *driver_; }
    bptest::ResourceTree& tree() { return tree_; }
    const Lines& log() const { return log_; }
    const bptest::PlayDriver::GameResult& result() const { return result_; }
    Lines audio() { return takeAudio(); }

protected:
    // Nothing is booted here: the test body has to break the tree first and then call bootOnTree,
    // so that the app starts on the damaged copy.
    void SetUp() override {
        // Font lines are reported once per process; this test counts them per game.
        engine::FontCache::getInstance().clear();
    }
    // The driver was built on host(), so it goes before the base class takes the app down. The
    // second cache clear keeps faces looked up through this test's tree from reaching the next
    // test.
    void TearDown() override {
        driver_.reset();
        bptest::GameAppTest::TearDown();
        engine::FontCache::getInstance().clear();
    }

    // Points the app at the fixture's own tree instead of the default resources. The driver needs
    // a booted host, which is why it is held by pointer and made last.
    void bootOnTree() {
        bptest::BootOptions options;
        options.resourceRoot = tree_.root();
        boot(options);
        driver_ = std::make_unique<bptest::PlayDriver>(host(), 7);
    }
    // Appends rather than replaces, so log_ covers the run from boot to screenshot. The final
    // count of one relies on takeLog handing out each line a single time.
    void collectLog() {
        for (std::string& line : takeLog()) log_.push_back(std::move(line));
    }

    // googletest builds a new fixture for each parameter, so a fault applied to this tree stays
    // with its own test.
    bptest::ResourceTree tree_;
    std::unique_ptr<bptest::PlayDriver> driver_;
    Lines log_;
    bptest::PlayDriver::GameResult result_;
};

// ---- the stand-ins on screen -------------------------------------------------------------

void boardShowsPlaceholderOnEmptyCells(AssetFaultTest& t) {
    // A failed ASSERT returns from this function only; the test body then goes on to play the
    // game. This holds for all the check functions, which return void because ASSERT requires it.
    const ContentView* board = t.play()->board();
    ASSERT_NE(board, nullptr);
    int checked = 0;
    for (int pos = 0; pos < 100; ++pos) {
        // Zero marks an empty cell. Occupied cells are skipped, as the missing picture is expected
        // on the empty ones.
        if (board->model().contentArray()[static_cast<std::size_t>(pos)] != 0) continue;
        // The flat index splits into row and column of a 10 by 10 board: position 37 is row 3,
        // column 7.
        const Cell* cell = board->getCellAtRowAndCol(pos / 10, pos % 10);
        ASSERT_NE(cell, nullptr);
        ASSERT_NE(cell->clipImage, nullptr) << "cell " << pos;
        ASSERT_NE(cell->clipImage->getTexture(), nullptr) << "cell " << pos;
        EXPECT_TRUE(cell->clipImage->getTexture()->isPlaceholder()) << "cell " << pos;
        ++checked;
    }
    // Guards against a loop that skipped nearly everything: at least 91 of the 100 cells must have
    // been empty and checked.
    EXPECT_GT(checked, 90) << "a new board is nearly empty";
}

void barriersShowPlaceholder(AssetFaultTest& t) {
    const ContentView* board = t.play()->board();
    ASSERT_NE(board, nullptr);
    for (int pos : board->model().badCells()) {
        // The two views of the model must agree: a position listed in badCells() holds -1 in the
        // content array.
        ASSERT_EQ(board->model().contentArray()[static_cast<std::size_t>(pos)], -1) << "barrier at " << pos;
        const Cell* cell = board->getCellAtRowAndCol(pos / 10, pos % 10);
        ASSERT_NE(cell, nullptr);
        // The barrier picture sits in the cell's effectImage, apart from the clipImage that the
        // empty-cell check looks at.
        ASSERT_NE(cell->effectImage, nullptr) << "the barrier at " << pos << " shows no overlay";
        ASSERT_NE(cell->effectImage->getTexture(), nullptr);
        EXPECT_TRUE(cell->effectImage->getTexture()->isPlaceholder()) << "barrier at " << pos;
    }
}

void backgroundIsPlaceholder(AssetFaultTest& t) {
    ASSERT_NE(t.play()->background(), nullptr);
    ASSERT_NE(t.play()->background()->getTexture(), nullptr);
    EXPECT_TRUE(t.play()->background()->getTexture()->isPlaceholder());
}

void playScreenHasNoLayoutNodes(AssetFaultTest& t) {
    GameViewScene* play = t.play();
    EXPECT_EQ(play->background(), nullptr);
    EXPECT_EQ(play->scoreLabel(), nullptr);
    EXPECT_EQ(play->bestScoreLabel(), nullptr);
    EXPECT_EQ(play->pauseButton(), nullptr);
    EXPECT_EQ(play->backHomeButton(), nullptr);
    // The board and the tray are the game's own and do not depend on the layout.
    EXPECT_NE(play->board(), nullptr);
    EXPECT_NE(play->tray(), nullptr);
}

void onlyTheScoreTextIsMissing(AssetFaultTest& t) {
    // Removing one node must leave its neighbours from the same layout in place, unlike a missing
    // layout file, which leaves all of these accessors null.
    EXPECT_EQ(t.play()->scoreLabel(), nullptr);
    EXPECT_NE(t.play()->bestScoreLabel(), nullptr);
    EXPECT_NE(t.play()->pauseButton(), nullptr);
}

// Searches the direct children of the play layer by dynamic type and gives the first match, or
// null when the game-over layer has not been added. The pointer is borrowed from the scene.
GameOverScene* gameOverLayer(AssetFaultTest& t) {
    for (engine::Node* child : t.play()->getChildren()) {
        if (auto* layer = dynamic_cast<GameOverScene*>(child)) return layer;
    }
    return nullptr;
}

void gameOverLayerStandsEmpty(AssetFaultTest& t) {
    GameOverScene* layer = gameOverLayer(t);
    // The layer itself must exist even though its layout could not be read; only the members
    // filled from that layout stay null.
    ASSERT_NE(layer, nullptr) << "the game-over layer did not come";
    EXPECT_EQ(layer->replayBtn, nullptr);
    EXPECT_EQ(layer->homeBtn, nullptr);
    EXPECT_EQ(layer->scoreText, nullptr);
}

void gameOverLayerLacksItsReplayButtonOnly(AssetFaultTest& t) {
    GameOverScene* layer = gameOverLayer(t);
    ASSERT_NE(layer, nullptr) << "the game-over layer did not come";
    EXPECT_EQ(layer->replayBtn, nullptr);
    EXPECT_NE(layer->homeBtn, nullptr);
    // Home still works: the player is not stuck on the layer.
    EXPECT_TRUE(t.driver().goHome()) << t.driver().lastError();
}

void scoreTextsStillMeasureInTheFallbackFace(AssetFaultTest& t) {
    ASSERT_NE(t.play()->scoreLabel(), nullptr);
    // A label without a usable face could exist and still be invisible, so the measured size is
    // checked as well as the pointer.
    EXPECT_GT(t.play()->scoreLabel()->getContentSize().width, 0);
    EXPECT_GT(t.play()->scoreLabel()->getContentSize().height, 0);
}

void theMissingEffectIsStillAskedForEveryDrop(AssetFaultTest& t) {
    // The count needs the audio record of the whole game, so no earlier step of the test may take
    // it.
    const Lines audio = t.audio();
    const auto plays = std::count(audio.begin(), audio.end(), "play effect sounds_android/putDown.ogg");
    // The log names the missing file once, but the play request must repeat: 12 drops need 12 such
    // audio lines.
    EXPECT_EQ(plays, t.result().drops);
}

// Each row becomes one test. The fields are name, game type, damage, expected line, check at the
// start and check at the end; a nullptr check becomes an empty function and is skipped.
const AssetFault kFaults[] = {
    {"MissingBoardPicture", 0, [](bptest::ResourceTree& r) { return r.remove("res/common/img_gray.png"); },
     "texture: cannot load img_gray.png", boardShowsPlaceholderOnEmptyCells, nullptr},
    {"TruncatedBarrierPng", 1,
     [](bptest::ResourceTree& r) { return r.truncateToHalf("res/common/img_effect_barrier.png"); },
     "texture: cannot load img_effect_barrier.png", barriersShowPlaceholder, nullptr},
    {"TruncatedBackgroundJpeg", 0,
     [](bptest::ResourceTree& r) { return r.truncate("res/phone/bg_game_dark.jpg", 600); },
     "texture: cannot load bg_game_dark.jpg", backgroundIsPlaceholder, nullptr},
    {"MissingPlayLayout", 0, [](bptest::ResourceTree& r) { return r.remove("res/phone/gameScene.json"); },
     "layout: cannot find gameScene.json", playScreenHasNoLayoutNodes, nullptr},
    {"TruncatedGameOverLayout", 2,
     [](bptest::ResourceTree& r) { return r.truncateToHalf("res/phone/scoreLayer.json"); }, "layout: ...", nullptr,
     gameOverLayerStandsEmpty},
    {"PlayLayoutWithoutScoreText", 0,
     [](bptest::ResourceTree& r) { return r.removeLayoutNode("res/phone/gameScene.json", "scoreText"); },
     "gameScene: the layout has no node \"scoreText\"", onlyTheScoreTextIsMissing, nullptr},
    {"GameOverLayoutWithoutReplayButton", 1,
     [](bptest::ResourceTree& r) { return r.removeLayoutNode("res/phone/scoreLayer.json", "replayBtn"); },
     "scoreLayer: the layout has no node \"replayBtn\"", nullptr, gameOverLayerLacksItsReplayButtonOnly},
    {"MissingDropSound", 0, [](bptest::ResourceTree& r) { return r.remove("sounds_android/putDown.ogg"); },
     "audio: cannot find sounds_android/putDown.ogg", nullptr, theMissingEffectIsStillAskedForEveryDrop},
    {"MusicCutInHalf", 0, [](bptest::ResourceTree& r) { return r.truncateToHalf("sounds_android/bgMusic.mp3"); },
     "audio: sounds_android/bgMusic.mp3 is cut short (...", nullptr, nullptr},
    {"ClickEffectCutInHalf", 0, [](bptest::ResourceTree& r) { return r.truncateToHalf("sounds_android/click.wav"); },
     "audio: sounds_android/click.wav is cut short (the data chunk holds ...", nullptr, nullptr},
    {"FontAliasPointingNowhere", 0,
     [](bptest::ResourceTree& r) {
         // The expected line names the first alias only. A "font: " line about either of the
         // others would be counted as a stray and fail the test.
         return r.write("res/common/fonts/aliases.txt",
                        "# every face the game asks for maps to a family this machine lacks\n"
                        "BRLNSDB.TTF = No Such Face Anywhere\n"
                        "HelveticaNeueLTPro-Md.ttf = DejaVu Sans Condensed\n"
                        "Thonburi = WenQuanYi Micro Hei\n");
     },
     "font: No Such Face Anywhere for BRLNSDB.TTF is not installed, using ...", scoreTextsStillMeasureInTheFallbackFace,
     nullptr},
    {"MissingMenuParticles", 0, [](bptest::ResourceTree& r) { return r.remove("res/common/star.plist"); },
     "particle: cannot read description \"star.plist\"; the emitter stays empty", nullptr, nullptr},
};

TEST_P(AssetFaultTest, GivesOneLineAndAStandInAndTheGameStillPlaysToTheEnd) {
    const AssetFault& fault = GetParam();
    // Stops at once if the damage did not take, for example after a resource was renamed;
    // otherwise the game would run on an intact tree.
    ASSERT_TRUE(fault.apply(tree()));
    bootOnTree();
    ASSERT_TRUE(driver().startFromMenu(fault.gameType)) << driver().lastError();
    if (fault.atStart) fault.atStart(*this);
    collectLog();
    ASSERT_TRUE(driver().playToEnd(result_)) << driver().lastError();
    EXPECT_GT(result_.drops, 0);
    // Nothing of the score is lost to the broken asset: the store's file holds it.
    EXPECT_EQ(storedIntOnDisk(kScoreKeys[fault.gameType]), result_.score);
    EXPECT_EQ(storedIntOnDisk(kBestScoreKeys[fault.gameType]), result_.bestScore);
    EXPECT_GE(result_.bestScore, result_.score);
    collectLog();
    if (fault.atEnd) fault.atEnd(*this);
    // The broken asset is drawn as its stand-in without trouble.
    EXPECT_TRUE(host().saveScreenshot(writablePath() + "fault.png"));
    // The last collection must follow atEnd and the screenshot, since either may still produce log
    // lines that belong in the counts below.
    collectLog();

    // Exactly one match is required: zero means the fault went unreported, two that it was
    // repeated. With a prefix such as "layout: ..." a second, different layout line also counts
    // here, not as a stray.
    const auto named =
        std::count_if(log().begin(), log().end(), [&](const std::string& line) { return matches(line, fault.line); });
    EXPECT_EQ(named, 1) << "the fault is reported once: " << fault.line;
    Lines otherAssetLines;
    for (const std::string& line : log()) {
        if (isAssetLine(line) && !matches(line, fault.line)) otherAssetLines.push_back(line);
    }
    // Comparing with an empty list, rather than testing empty(), makes a failure print the stray
    // lines themselves.
    EXPECT_EQ(otherAssetLines, Lines{}) << "broken-asset lines beyond the fault's own";
}

// The fault's name becomes the last part of the test's name, so it must be unique in the table and
// made of letters, digits or underscores, as googletest demands.
INSTANTIATE_TEST_SUITE_P(OneFaultEach, AssetFaultTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<AssetFault>& info) { return std::string(info.param.name); });

}  // namespace
