// A fresh director with a phone-sized view for each test, torn down afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/GLView.h"
#include "engine/scene/Node.h"

namespace enginetest {

class DirectorFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.025f;

    void SetUp() override {
        engine::setDebugLogSink([this](const std::string& line) { logLines.push_back(line); });
        engine::Director::destroyInstance();
        engine::AutoreleasePool::current().clear();
        engine::GLView* view = engine::GLView::createWithRect("test", engine::Rect(0, 0, 1080, 1920));
        view->setDesignResolutionSize(1080, 1920, engine::ResolutionPolicy::FIXED_WIDTH);
        director()->setOpenGLView(view);
    }

    void TearDown() override {
        engine::Director::destroyInstance();
        engine::AutoreleasePool::current().clear();
        engine::setDebugLogSink({});
    }

    static engine::Director* director() { return engine::Director::getInstance(); }

    // Lifecycle notes of JournalNodes; outlives TearDown, where the running scene leaves.
    std::vector<std::string> journal;
    // The debug log lines written during the test.
    std::vector<std::string> logLines;

    // Whole frames of kFrame seconds.
    static void frames(int count) {
        for (int i = 0; i < count; ++i) director()->mainLoop(kFrame);
    }
};

// A node that writes its lifecycle calls ("enter A", "exit A", "cleanup A") into a shared
// journal and notes its own destruction.
class JournalNode : public engine::Node {
public:
    static JournalNode* create(const std::string& name, std::vector<std::string>* journal, bool* destroyed = nullptr) {
        auto* node = new JournalNode();
        node->setName(name);
        node->journal_ = journal;
        node->destroyed_ = destroyed;
        node->autorelease();
        return node;
    }
    // Noted before the base walks the children, so the journal shows the order of the walk.
    void onEnter() override {
        journal_->push_back("enter " + getName());
        Node::onEnter();
    }
    void onExit() override {
        Node::onExit();
        journal_->push_back("exit " + getName());
    }
    void cleanup() override {
        journal_->push_back("cleanup " + getName());
        Node::cleanup();
    }
    ~JournalNode() override {
        if (destroyed_) *destroyed_ = true;
    }

private:
    std::vector<std::string>* journal_ = nullptr;
    bool* destroyed_ = nullptr;
};

}  // namespace enginetest
