// The real game in a real window on an X server (Xvfb), with a window manager or without one:
// the mouse is the X server's own pointer driven by xdotool, keys and the window's own requests
// (full screen, minimise, close) go through SDL, and every step waits for what the game shows
// before the next, one step a turn of the window's loop. Each run starts from an empty store.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/AppEntry.h"
#include "common/GameCommon.h"
#include "core/ContentView.h"
#include "core/Square.h"
#include "core/SquareCatalogue.h"
#include "core/SquareSourceBar.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "launcher/DesktopLauncher.h"
#include "menus/HelloWorld.h"
#include "menus/StatisticsLayer.h"
#include "play/GameOverScene.h"
#include "play/GameViewScene.h"
#include "play/HelpLayer.h"
#include "tools/jvmhost/JvmHost.h"

// Last: it brings in X11's headers and their macros.
#include <SDL_syswm.h>

namespace {

using engine::Vec2;

// A step is asked every turn until it answers true; a step that waits longer fails the run.
constexpr int kTurnsPerStep = 400;

bool underWindowManager() {
    const char* wm = std::getenv("BP_WINDOW_MANAGER");
    return wm && *wm;
}

SDL_Window* theWindow() {
    for (Uint32 id = 1; id < 64; ++id) {
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    }
    return nullptr;
}

unsigned long xWindow() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(theWindow(), &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

engine::Node* findNamed(engine::Node* node, const std::string& name) {
    if (!node) return nullptr;
    if (node->getName() == name) return node;
    for (engine::Node* child : node->getChildren()) {
        if (engine::Node* found = findNamed(child, name)) return found;
    }
    return nullptr;
}

engine::Scene* running() { return engine::Director::getInstance()->getRunningScene(); }

GameViewScene* game() {
    engine::Scene* scene = running();
    return scene ? dynamic_cast<GameViewScene*>(scene->getChildByTag(GameViewScene::kLayerTag)) : nullptr;
}

int filledCells() {
    GameViewScene* g = game();
    if (!g || !g->board()) return -1;
    int n = 0;
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) n += g->board()->model().code(r, c) == 1 ? 1 : 0;
    }
    return n;
}

// Whether a text on the running scene holds `part`.
bool textShown(engine::Node* node, const std::string& part) {
    if (!node) return false;
    if (auto* text = dynamic_cast<engine::Text*>(node); text && text->getString().find(part) != std::string::npos) {
        return node->isVisible();
    }
    for (engine::Node* child : node->getChildren()) {
        if (textShown(child, part)) return true;
    }
    return false;
}

bool questionShown() { return game() && game()->getChildByName(GameViewScene::kAlertHomeName); }

// The window shows the frame whole (the tests open it at the frame's shape): a design point is
// the visible area scaled to the window, y downwards.
void windowPoint(const Vec2& design, int& x, int& y) {
    int w = 0, h = 0;
    SDL_GetWindowSize(theWindow(), &w, &h);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const float scale = static_cast<float>(w) / visible.width;
    x = static_cast<int>(design.x * scale);
    y = static_cast<int>((visible.height - design.y) * scale);
}

// One xdotool command on the window, in window points.
void xdotool(const std::string& what, const Vec2& design) {
    int x = 0, y = 0;
    windowPoint(design, x, y);
    const std::string command = "xdotool mousemove --window " + std::to_string(xWindow()) + " " + std::to_string(x) +
                                " " + std::to_string(y) + (what.empty() ? std::string() : " " + what);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

Vec2 worldCentre(engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    return node->getParent()->convertToWorldSpace(Vec2(box.getMidX(), box.getMidY()));
}

void pushKey(SDL_Keycode key) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
}

void pushCloseButton() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = SDL_GetWindowID(theWindow());
    SDL_PushEvent(&e);
}

struct Step {
    std::string what;
    std::function<bool()> done;
};

Step act(std::string what, std::function<void()> action) {
    return {std::move(what), [action] {
                action();
                return true;
            }};
}

Step waitFor(std::string what, std::function<bool()> condition) { return {std::move(what), std::move(condition)}; }

Step waitTurns(int turns) {
    auto left = std::make_shared<int>(turns);
    return {"wait " + std::to_string(turns) + " turns", [left] { return --*left <= 0; }};
}

// Clicks a node found by name on the running scene.
Step click(const std::string& name) {
    return act("click " + name, [name] {
        engine::Node* node = findNamed(running(), name);
        ASSERT_NE(node, nullptr) << name;
        xdotool("click 1", worldCentre(node));
    });
}

// The mouse drags the tray piece in `slot` as a hand would, so that its corner lands on (row, col).
Step mouseDrag(int slot, int row, int col, bool release) {
    return act("drag slot " + std::to_string(slot), [=] {
        Vec2 down, up;
        ASSERT_TRUE(game() && game()->touchesToPlace(slot, row, col, down, up));
        xdotool("mousedown 1", down);
        // A hand's first move is a small one.
        xdotool("", down + Vec2(4, -4));
        for (int i = 1; i <= 6; ++i) xdotool("", down + (up - down) * (static_cast<float>(i) / 6));
        if (release) xdotool("mouseup 1", up);
    });
}

// The first game's help cards, with the player features on, go by a tap each.
Step tapThroughTheHelp() {
    auto turns = std::make_shared<int>(0);
    return {"the help tapped away", [turns] {
                if (!game()->getChildByName(HelpLayer::kName)) return true;
                if (++*turns % 15 == 0) xdotool("click 1", Vec2(540, 960));
                return false;
            }};
}

std::vector<Step> startNormalGame() {
    return {waitFor("the menu", [] { return findNamed(running(), "playBtn") != nullptr; }),
            waitTurns(10),
            click("normalBtn"),
            waitTurns(5),
            click("playBtn"),
            waitFor("the play screen", [] { return game() && game()->tray(); }),
            waitTurns(10),
            tapThroughTheHelp(),
            waitTurns(10)};
}

class WindowPlay : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("window-play-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        ::setenv("XDG_DATA_HOME", folder_.c_str(), 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The Java side's notices reach the window as in the product (the library's own load
        // registers these).
        if (jvmhost::JvmHost* jvm = jvmhost::JvmHost::current()) DesktopLauncher::registerNatives(jvm->env());
    }
    void TearDown() override {
        if (jvmhost::JvmHost* jvm = jvmhost::JvmHost::current()) jvm->forceLanguage(0);
        std::filesystem::remove_all(folder_);
    }

    // Runs the game in its window with these arguments until the steps are done (the test ends
    // the app then) or the app ends itself; answers the exit status.
    int play(const std::vector<std::string>& args, const std::vector<Step>& steps) {
        // A loaded machine's X server now and then refuses a new connection; the window is then
        // opened again (no step has run yet).
        for (int attempt = 1;; ++attempt) {
            log_.clear();
            const int status = playOnce(args, steps);
            if (status == 0 || attempt == 3 || logged("cannot start SDL") == 0) return status;
        }
    }

    int playOnce(const std::vector<std::string>& args, std::vector<Step> steps) {
        DesktopLauncher::CommandLine line;
        engine::DesktopHost::Options options = DesktopLauncher::windowOptions(args, line);
        EXPECT_EQ(line.action, DesktopLauncher::CommandLine::Action::Run);
        std::size_t at = 0;
        int turns = 0;
        engine::setDebugLogSink([this](const std::string& line) { log_.push_back(line); });
        options.eachTurn = [&] {
            if (at >= steps.size() || ::testing::Test::HasFatalFailure()) {
                engine::Director::getInstance()->end();
                return;
            }
            if (++turns > kTurnsPerStep) {
                ADD_FAILURE() << "step " << at << " (" << steps[at].what << ") did not happen";
                at = steps.size();
                return;
            }
            if (steps[at].done()) {
                ++at;
                turns = 0;
            }
        };
        DesktopLauncher::startGame(args);
        const int status = engine::DesktopHost(options).run();
        AppEntry::stopApplication();
        engine::setDebugLogSink(nullptr);
        if (status != 0) {
            for (const std::string& line : log_) std::fprintf(stderr, "window log: %s\n", line.c_str());
        }
        stepsDone_ = at >= steps.size();
        return status;
    }

    std::string linesWith(const std::string& part) const {
        std::string out;
        for (const std::string& line : log_) {
            if (line.find(part) != std::string::npos) out += line + "\n";
        }
        return out;
    }

    int logged(const std::string& part) const {
        int n = 0;
        for (const std::string& line : log_) n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    std::filesystem::path folder_;
    std::vector<std::string> log_;
    bool stepsDone_ = false;
};

// F11 covers the screen and comes back, with a window manager or without one (the window then
// covers the screen itself), and the mouse plays on after it.
TEST_F(WindowPlay, FullScreenOnF11AndBackKeepsTheGamePlayable) {
    int fullW = 0, fullH = 0, backW = 0, backH = 0;
    std::vector<Step> steps = startNormalGame();
    steps.push_back(act("F11", [] { pushKey(SDLK_F11); }));
    steps.push_back(waitTurns(60));
    steps.push_back(act("size", [&] { SDL_GetWindowSize(theWindow(), &fullW, &fullH); }));
    steps.push_back(act("F11 again", [] { pushKey(SDLK_F11); }));
    steps.push_back(waitTurns(60));
    steps.push_back(act("size", [&] { SDL_GetWindowSize(theWindow(), &backW, &backH); }));
    steps.push_back(mouseDrag(0, 0, 0, true));
    steps.push_back(waitFor("a piece placed after full screen", [] { return filledCells() > 0; }));
    EXPECT_EQ(play({"--size", "540x960"}, steps), 0);
    EXPECT_TRUE(stepsDone_);
    EXPECT_EQ(fullW, 1280);
    EXPECT_EQ(fullH, 1024);
    EXPECT_EQ(backW, 540);
    EXPECT_EQ(backH, 960);
    EXPECT_EQ(logged("refused a part shown"), 0);
}

// SDL asked for the full screen with no window manager to grant it (what F11 did before): SDL
// takes the screen's size for the window while the X server keeps the old one, and the parts
// shown of the back buffer no longer fit it. The X error that follows turns the parts off, once,
// and the game runs on instead of ending.
TEST_F(WindowPlay, AnXErrorFromThePartsShownTurnsThemOffInsteadOfEndingTheGame) {
    if (underWindowManager()) GTEST_SKIP() << "a window manager grants the full screen";
    std::vector<Step> steps = startNormalGame();
    steps.push_back(act("full screen behind the host's back",
                        [] { SDL_SetWindowFullscreen(theWindow(), SDL_WINDOW_FULLSCREEN_DESKTOP); }));
    steps.push_back(waitTurns(20));
    // Keyboard play changes the screen, so frames are drawn (and parts shown) again.
    steps.push_back(act("pick", [] { pushKey(SDLK_1); }));
    steps.push_back(waitFor("the refusal", [this] { return logged("refused a part shown") > 0; }));
    steps.push_back(waitTurns(80));
    steps.push_back(act("F11", [] { pushKey(SDLK_F11); }));
    steps.push_back(waitTurns(40));
    EXPECT_EQ(play({"--size", "540x960"}, steps), 0);
    EXPECT_TRUE(stepsDone_);
    EXPECT_EQ(logged("shown only there (GLX_MESA_copy_sub_buffer)"), 1);
    EXPECT_EQ(logged("refused a part shown"), 1) << "the refusal is logged once";
}

// A piece held by keyboard, then the back key, the menu key or the window's close button: the
// question opens over the tray, its No takes a click, and the mouse plays on.
TEST_F(WindowPlay, AKeyboardHoldEndedByTheBackKeyTheMenuKeyOrTheCloseButtonLeavesTheMouseWorking) {
    struct Case {
        const char* name;
        std::function<void()> end;
    };
    // The close button asks only on the classic screen (with the player features on it keeps the
    // game and quits at once).
    const Case cases[] = {{"Backspace", [] { pushKey(SDLK_BACKSPACE); }},
                          {"Menu", [] { pushKey(SDLK_MENU); }},
                          {"close button", pushCloseButton}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        std::vector<Step> steps = startNormalGame();
        steps.push_back(act("pick slot 0", [] { pushKey(SDLK_1); }));
        steps.push_back(waitFor("held", [] { return game()->heldSlot() == 0; }));
        steps.push_back(waitTurns(10));
        steps.push_back(act(c.name, c.end));
        steps.push_back(waitFor("the question", [] { return questionShown(); }));
        steps.push_back(waitFor("the piece back in the tray", [] {
            const Square* piece = game()->tray()->squares[0].get();
            return game()->heldSlot() == -1 && piece->getPosition() == piece->homePosition;
        }));
        steps.push_back(click("noBtn"));
        steps.push_back(waitFor("No took the click", [] { return !questionShown(); }));
        steps.push_back(waitTurns(10));
        steps.push_back(mouseDrag(1, 5, 5, true));
        steps.push_back(waitFor("the mouse placed a piece", [] { return filledCells() > 0; }));
        // The close button closes again: its question's Yes ends the app.
        steps.push_back(act("close button", pushCloseButton));
        steps.push_back(waitFor("the question", [] { return questionShown(); }));
        steps.push_back(click("yesBtn"));
        steps.push_back(waitTurns(kTurnsPerStep - 1));  // the app ends before this is over
        EXPECT_EQ(play({"--size", "540x960", "--classic"}, steps), 0);
        EXPECT_FALSE(stepsDone_) << "Yes did not end the app";
        EXPECT_EQ(logged("cell is 1") + logged("no enough space"), 0) << linesWith("cell is") << linesWith("enough");
    }
}

// Keyboard "put back" lets go where the piece's corner is off the board on every frame shape:
// on short frames the place it was picked up from lies over the board's lower rows.
TEST_F(WindowPlay, KeyboardPutBackReturnsThePieceOnEveryFrameShape) {
    struct Case {
        const char* frame;
        const char* window;
    };
    for (const Case& c : {Case{"540x850", "540x850"}, Case{"480x800", "480x800"}, Case{"1200x1920", "600x960"},
                          Case{"540x960", "540x960"}}) {
        SCOPED_TRACE(c.frame);
        log_.clear();
        std::vector<Step> steps = startNormalGame();
        for (SDL_Keycode slot : {SDLK_2, SDLK_1, SDLK_3}) {
            steps.push_back(act("pick", [slot] { pushKey(slot); }));
            steps.push_back(waitFor("held", [] { return game()->heldSlot() >= 0; }));
            steps.push_back(waitTurns(8));
            steps.push_back(act("Escape", [] { pushKey(SDLK_ESCAPE); }));
            steps.push_back(waitFor("put back", [] { return game()->heldSlot() == -1; }));
            steps.push_back(waitTurns(4));
        }
        int cells = -1;
        steps.push_back(act("the board", [&] { cells = filledCells(); }));
        EXPECT_EQ(play({"--frame", c.frame, "--size", c.window}, steps), 0);
        EXPECT_TRUE(stepsDone_);
        EXPECT_EQ(cells, 0) << "a put-back placed a piece";
        EXPECT_EQ(logged("not in content view"), 3);
        EXPECT_EQ(logged("cell is 1") + logged("no enough space"), 0);
    }
}

// Minimised (or, with no window manager to minimise it, hidden) in the middle of a drag: the
// release the window never sees does not drop it, the play screen keeps the piece lifted in the
// background, and the drop completes soon after the return where the piece was; the first click
// after the return, whose press SDL keeps to itself, still counts.
TEST_F(WindowPlay, MinimisingInTheMiddleOfADragDropsThePieceAfterTheReturnAsAPhoneDoes) {
    int cellsOfFirst = 0;
    std::vector<Step> steps = startNormalGame();
    int typeOfFirst = 0;
    steps.push_back(act("count", [&] {
        cellsOfFirst = game()->tray()->squares[0]->cellCount;
        typeOfFirst = game()->tray()->squares[0]->type;
    }));
    steps.push_back(mouseDrag(0, 4, 4, false));
    steps.push_back(waitFor("dragged", [] {
        GameViewScene* g = game();
        return g->heldSlot() == 0 && g->heldPiece() && g->heldPiece()->getNumberOfRunningActions() == 0;
    }));
    steps.push_back(waitTurns(5));
    steps.push_back(act("minimise", [] {
        if (underWindowManager()) {
            SDL_MinimizeWindow(theWindow());
        } else {
            SDL_HideWindow(theWindow());
        }
    }));
    steps.push_back(waitFor("the background", [] { return GameCommon::getInstance()->isRunningInbackground(); }));
    steps.push_back(act("release while away", [] { ASSERT_EQ(std::system("xdotool mouseup 1"), 0); }));
    steps.push_back(waitTurns(20));
    steps.push_back(act("still held", [] {
        EXPECT_EQ(game()->heldSlot(), 0);
        EXPECT_EQ(filledCells(), 0);
    }));
    steps.push_back(act("restore", [] {
        SDL_ShowWindow(theWindow());
        SDL_RestoreWindow(theWindow());
        SDL_RaiseWindow(theWindow());
    }));
    steps.push_back(waitFor("the return", [] { return !GameCommon::getInstance()->isRunningInbackground(); }));
    steps.push_back(waitFor("dropped", [] { return filledCells() > 0; }));
    steps.push_back(act("where it was", [&] {
        EXPECT_EQ(filledCells(), cellsOfFirst);
        // The lowest cell of the piece's left column, over the cell it was dragged to.
        const SquareCell key = SquareCatalogue::keyCell(typeOfFirst);
        EXPECT_EQ(game()->board()->model().code(4 + key.row, 4 + key.col), 1);
    }));
    steps.push_back(waitTurns(10));
    steps.push_back(click("pauseBtn"));
    steps.push_back(waitFor("the first click after the return counts",
                            [] { return game()->getChildByName(GameViewScene::kPauseLayerName) != nullptr; }));
    EXPECT_EQ(play({"--size", "540x960"}, steps), 0);
    EXPECT_TRUE(stepsDone_);
    EXPECT_EQ(logged("not in content view"), 0);
}

// The keys' reminder on the first play key, in the language the Java side reports.
TEST_F(WindowPlay, TheKeysReminderSpeaksThePlayersLanguage) {
    struct Case {
        int language;
        const char* shown;
        const char* notShown;
    };
    for (const Case& c :
         {Case{0, "Arrows: move", "拿起"}, Case{1, "方向键：移动", "Arrows"}, Case{2, "方向鍵：移動", "Arrows"}}) {
        SCOPED_TRACE(c.language);
        ASSERT_NE(jvmhost::JvmHost::current(), nullptr);
        jvmhost::JvmHost::current()->forceLanguage(c.language);
        bool english = true;
        std::vector<Step> steps = startNormalGame();
        steps.push_back(act("pick", [] { pushKey(SDLK_1); }));
        steps.push_back(waitFor("the reminder", [&] { return textShown(running(), c.shown); }));
        steps.push_back(act("only that language", [&] { english = textShown(running(), c.notShown); }));
        EXPECT_EQ(play({"--size", "540x960"}, steps), 0);
        EXPECT_TRUE(stepsDone_);
        EXPECT_FALSE(english);
    }
}

Step key(SDL_Keycode k) {
    return act("key " + std::string(SDL_GetKeyName(k)), [k] { pushKey(k); });
}

// With BP_WINDOW_SHOTS naming a folder, the window as the X server shows it, for a person to
// look at; nothing otherwise.
Step shot(const std::string& name) {
    return act("shot " + name, [name] {
        const char* folder = std::getenv("BP_WINDOW_SHOTS");
        if (!folder) return;
        const std::string command =
            "import -window " + std::to_string(xWindow()) + " " + std::string(folder) + "/" + name + ".png";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    });
}

HelloWorld* menu() {
    engine::Scene* scene = running();
    return scene ? dynamic_cast<HelloWorld*>(scene->getChildByTag(1000)) : nullptr;
}

// Keys 1, 2 and 3 take the piece shown in that place of the tray: after the left one is placed,
// 1 takes nothing and 3 the right one.
TEST_F(WindowPlay, KeysOneTwoThreeTakeThePieceShownInThatPlace) {
    int slotHeld = -1;
    int heldAfterOne = 0;
    std::vector<Step> steps = startNormalGame();
    steps.push_back(key(SDLK_1));
    steps.push_back(waitFor("held", [] { return game()->heldSlot() == 0; }));
    for (int i = 0; i < 4; ++i) steps.push_back(key(SDLK_DOWN));
    steps.push_back(key(SDLK_RETURN));
    steps.push_back(waitFor("placed", [] { return filledCells() > 0 && game()->heldSlot() == -1; }));
    steps.push_back(waitTurns(15));
    steps.push_back(key(SDLK_1));
    steps.push_back(waitTurns(15));
    steps.push_back(act("nothing held", [&] { heldAfterOne = game()->heldSlot(); }));
    steps.push_back(key(SDLK_3));
    steps.push_back(waitFor("held", [] { return game()->heldSlot() >= 0; }));
    steps.push_back(act("which", [&] { slotHeld = game()->tray()->slotOf(*game()->heldPiece()); }));
    EXPECT_EQ(play({"--size", "540x960"}, steps), 0);
    EXPECT_TRUE(stepsDone_);
    EXPECT_EQ(heldAfterOne, -1) << "1 took a piece from an empty place";
    EXPECT_EQ(slotHeld, 2);
}

// The arrows, Tab and Enter move through and press the buttons of the menu, the settings, the
// first game's help, the leave-game question, the pause layer and the end of a game.
TEST_F(WindowPlay, TheKeyboardMovesThroughAndPressesTheButtonsOfEveryLayer) {
    int themeChosen = -1;
    std::vector<Step> steps = {
        waitFor("the menu", [] { return menu() != nullptr; }), waitTurns(20),
        // The menu: the first key shows the ring on Play; Tab goes on to the settings button.
        key(SDLK_TAB), waitTurns(5), shot("focus-menu"), key(SDLK_TAB), key(SDLK_RETURN),
        waitFor("the settings", [] { return menu()->getChildByName(HelloWorld::kSettingLayerName) != nullptr; }),
        waitTurns(20),
        // Music, sound, the five themes, close: the fourth is the Day theme.
        key(SDLK_RIGHT), key(SDLK_RIGHT), key(SDLK_RIGHT), waitTurns(5), shot("focus-settings"), key(SDLK_RETURN),
        waitTurns(5), act("theme", [&] { themeChosen = GameCommon::getInstance()->gameBgMode(); }), key(SDLK_TAB),
        key(SDLK_TAB), key(SDLK_TAB), key(SDLK_TAB), key(SDLK_RETURN),
        waitFor("the settings closed", [] { return menu() && !menu()->getChildByName(HelloWorld::kSettingLayerName); }),
        waitTurns(10),
        // Two to the right of Play: the statistics, which Enter opens and closes again.
        key(SDLK_RIGHT), key(SDLK_RIGHT), key(SDLK_RETURN),
        waitFor("the statistics", [] { return menu()->getChildByName(StatisticsLayer::kName) != nullptr; }),
        waitTurns(20), shot("focus-statistics"), key(SDLK_RETURN),
        waitFor("the statistics closed", [] { return !menu()->getChildByName(StatisticsLayer::kName); }), waitTurns(10),
        // Back on the menu at Play: three to the left is Normal, three to the right Play again.
        key(SDLK_LEFT), key(SDLK_LEFT), key(SDLK_LEFT), key(SDLK_RETURN), key(SDLK_RIGHT), key(SDLK_RIGHT),
        key(SDLK_RIGHT), key(SDLK_RETURN), waitFor("the play screen", [] { return game() && game()->tray(); }),
        waitTurns(10)};
    // The first game's help: Enter turns its cards.
    auto turns = std::make_shared<int>(0);
    steps.push_back(waitTurns(10));
    steps.push_back(shot("focus-help"));
    steps.push_back({"the help turned by Enter", [turns] {
                         if (!game()->getChildByName(HelpLayer::kName)) return true;
                         if (++*turns % 15 == 0) pushKey(SDLK_RETURN);
                         return false;
                     }});
    steps.push_back(waitTurns(10));
    // The leave-game question opens at No: Enter plays on.
    steps.push_back(key(SDLK_BACKSPACE));
    steps.push_back(waitFor("the question", [] { return questionShown(); }));
    steps.push_back(waitTurns(5));
    steps.push_back(shot("focus-question"));
    steps.push_back(key(SDLK_RETURN));
    steps.push_back(waitFor("No", [] { return !questionShown(); }));
    // The pause layer opens at Resume.
    steps.push_back(click("pauseBtn"));
    steps.push_back(
        waitFor("paused", [] { return game()->getChildByName(GameViewScene::kPauseLayerName) != nullptr; }));
    steps.push_back(waitTurns(20));
    steps.push_back(key(SDLK_TAB));  // shows the ring (the mouse had hidden it)
    steps.push_back(waitTurns(5));
    steps.push_back(shot("focus-pause"));
    steps.push_back(key(SDLK_RETURN));
    steps.push_back(
        waitFor("resumed", [] { return game()->getChildByName(GameViewScene::kPauseLayerName) == nullptr; }));
    steps.push_back(waitTurns(10));
    // The end of a game: replay, home, share; Home goes to the menu.
    steps.push_back(act("the end of a game", [] {
        GameOverScene* over = GameOverScene::create();
        ASSERT_NE(over, nullptr);
        game()->addChild(over, GameViewScene::kModalZOrder);
    }));
    steps.push_back(waitTurns(20));
    steps.push_back(key(SDLK_TAB));
    steps.push_back(waitTurns(10));
    steps.push_back(shot("focus-game-over"));
    steps.push_back(key(SDLK_RETURN));
    steps.push_back(waitFor("home", [] { return menu() != nullptr && game() == nullptr; }));
    EXPECT_EQ(play({"--size", "540x960"}, steps), 0);
    EXPECT_TRUE(stepsDone_);
    EXPECT_EQ(themeChosen, 1);
}

// The first back press on the menu says in the window, in the player's language, that a second
// one quits, for as long as it does; the second one then quits.
TEST_F(WindowPlay, TheFirstBackPressOnTheMenuSaysASecondOneQuits) {
    struct Case {
        int language;
        const char* text;
    };
    for (const Case& c :
         {Case{0, "Press Esc again to quit"}, Case{1, "再按一次 Esc 退出"}, Case{2, "再按一次 Esc 離開"}}) {
        SCOPED_TRACE(c.language);
        jvmhost::JvmHost::current()->forceLanguage(c.language);
        std::vector<Step> steps = {waitFor("the menu", [] { return menu() != nullptr; }),
                                   waitTurns(20),
                                   key(SDLK_ESCAPE),
                                   waitFor("the message", [&] { return textShown(running(), c.text); }),
                                   waitTurns(5),
                                   shot("quit-message-" + std::to_string(c.language)),
                                   key(SDLK_ESCAPE),
                                   waitTurns(kTurnsPerStep - 1)};
        EXPECT_EQ(play({"--size", "540x960"}, steps), 0);
        EXPECT_FALSE(stepsDone_) << "the second press did not quit";
    }
    // Shown for two seconds: gone well before four.
    jvmhost::JvmHost::current()->forceLanguage(0);
    std::vector<Step> steps = {waitFor("the menu", [] { return menu() != nullptr; }), waitTurns(20), key(SDLK_ESCAPE),
                               waitFor("the message", [] { return textShown(running(), "Press Esc again"); }),
                               waitFor("gone", [] { return !textShown(running(), "Press Esc again"); })};
    const Uint64 before = SDL_GetTicks64();
    EXPECT_EQ(play({"--size", "540x960"}, steps), 0);
    EXPECT_TRUE(stepsDone_);
    EXPECT_LT(SDL_GetTicks64() - before, 8000u);
}

}  // namespace
