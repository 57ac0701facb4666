// Fixture for the puzzle-core tests: a headless host with a phone-shaped view, a running scene
// to put boards and trays on, the game type chosen per test, and helpers to set up boards.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/GameCommon.h"
#include "core/ContentView.h"
#include "core/SquareSourceBar.h"
#include "engine/base/Clock.h"
#include "engine/host/HeadlessHost.h"
#include "engine/io/FileUtils.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/GLView.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"

// The overlay of each eraser kind: row, column, cross.
inline const char* const kEraserOverlay[] = {"img_effect_trans.png", "img_effect_vert.png", "img_effect_cross.png"};

class CoreTest : public ::testing::Test {
protected:
    // Frame size of the view: a phone unless a test asks for a tablet.
    virtual std::pair<float, float> frameSize() const { return {1080, 1920}; }

    void SetUp() override {
        engine::HeadlessHost::Options options;
        options.resourceRoot = engine::HeadlessHost::defaultResourceRoot();
        host = std::make_unique<engine::HeadlessHost>(options);
        const auto [w, h] = frameSize();
        host->makeGLView(w, h);
        engine::Director* director = engine::Director::getInstance();
        const bool tablet = w * 4 == h * 3 || h * 4 == w * 3;
        director->getOpenGLView()->setDesignResolutionSize(tablet ? 1536 : 1080, tablet ? 2048 : 1920,
                                                           engine::ResolutionPolicy::FIXED_WIDTH);
        engine::FileUtils::getInstance().setSearchPaths({tablet ? "res/pad" : "res/phone/", "res", "res/common"});
        // One sweep step per frame: the sweeps step every 0.05 s.
        director->setAnimationInterval(0.05f);
        scene = engine::Scene::create();
        director->runWithScene(scene);
        host->step();
        host->takeLog();
        host->takeAudio();
    }

    void TearDown() override { host.reset(); }

    ContentView* makeBoard(int gameType) {
        GameCommon::getInstance()->setGameType(gameType);
        ContentView* board = ContentView::create();
        if (board != nullptr) scene->addChild(board);
        return board;
    }

    SquareSourceBar* makeTray() {
        SquareSourceBar* tray = SquareSourceBar::create();
        if (tray != nullptr) scene->addChild(tray);
        return tray;
    }

public:
    // Fills single cells as placed pieces would (code 1 and the single cell's colour).
    static void fill(ContentView* board, const std::vector<std::pair<int, int>>& cells) {
        for (const auto& [r, c] : cells) board->setContentArray(17, r, c);
    }
    static void fillRow(ContentView* board, int row, const std::vector<int>& skipCols = {}) {
        for (int c = 0; c < 10; ++c) {
            if (std::find(skipCols.begin(), skipCols.end(), c) == skipCols.end()) fill(board, {{row, c}});
        }
    }
    static void fillCol(ContentView* board, int col, const std::vector<int>& skipRows = {}) {
        for (int r = 0; r < 10; ++r) {
            if (std::find(skipRows.begin(), skipRows.end(), r) == skipRows.end()) fill(board, {{r, col}});
        }
    }
    // Removes every eraser mark (a new Funny board comes with one at a random place).
    static void clearErasers(ContentView* board) {
        for (int r = 0; r < 10; ++r) {
            for (int c = 0; c < 10; ++c) board->removeEraser(r, c);
        }
    }
    static std::string picture(ContentView* board, int row, int col) {
        const Cell* cell = board->getCellAtRowAndCol(row, col);
        return cell && cell->clipImage ? cell->clipImage->getFileName() : std::string("<none>");
    }
    static std::string overlay(ContentView* board, int row, int col) {
        const Cell* cell = board->getCellAtRowAndCol(row, col);
        return cell && cell->effectImage ? cell->effectImage->getFileName() : std::string();
    }
    static int code(ContentView* board, int row, int col) { return board->model().contentArray()[row * 10 + col]; }
    static std::vector<engine::ParticleSystem*> bursts(ContentView* board) {
        std::vector<engine::ParticleSystem*> out;
        for (engine::Node* child : board->getChildren()) {
            if (auto* p = dynamic_cast<engine::ParticleSystem*>(child)) out.push_back(p);
        }
        return out;
    }

protected:
    // Runs frames until no sweep step is left (at most a second).
    void finishSweeps(ContentView* board) {
        for (int i = 0;
             i < 20 && (board->isScheduled("removeSquareWithRows") || board->isScheduled("removeSquareWithCols"));
             ++i) {
            host->step();
        }
    }
    std::vector<std::string> effectsPlayed() {
        std::vector<std::string> out;
        for (const std::string& line : host->takeAudio()) {
            if (line.rfind("play effect ", 0) == 0) out.push_back(line.substr(12));
        }
        return out;
    }

    std::unique_ptr<engine::HeadlessHost> host;
    engine::Scene* scene = nullptr;
};
