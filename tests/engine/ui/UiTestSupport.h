// Shared fixture for the ui tests: a running scene, captured debug log, a private resource
// folder with test pictures, and the engine torn down after every test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/render/DrawList.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "tests/support/TempFolder.h"

namespace uitest {

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::EventDispatcher& dispatcher();
    // A file in the private resource folder, found through the search order by its name.
    void writeFile(const std::string& name, const std::string& contents);
    void writePicture(const std::string& name, int width, int height);
    // What the running scene draws this frame.
    engine::DrawList drawScene() const;
    // Log lines that start with the prefix.
    std::vector<std::string> logLinesStartingWith(const std::string& prefix) const;

    void tap(const engine::Vec2& p);

    engine::Scene* scene = nullptr;
    std::vector<std::string> logLines;
    std::string folder;

private:
    bptest::TempFolder temp_{"engine-ui"};
    engine::DebugLogSink previousSink_;
    std::string previousRoot_;
    std::vector<std::string> previousPaths_;
};

}  // namespace uitest
