// The library entry point: one system log line and the process's one application.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppEntry.h"
#include "app/GameApplication.h"
#include "engine/host/HeadlessHost.h"
#include "engine/runtime/Application.h"

namespace {

using Lines = std::vector<std::string>;

// The entry point makes the process's one application, so this executable holds only this
// one test of it, and no fixture makes another application.
TEST(AppEntry, WritesOneMainLineAndMakesTheOneApplicationOnce) {
    engine::HeadlessHost host;
    host.takeSystemLog();
    ASSERT_EQ(engine::Application::getInstance(), nullptr);
    GameApplication* first = AppEntry::startApplication();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(engine::Application::getInstance(), first);
    const Lines lines = host.takeSystemLog();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("main: ", 0), 0u) << lines[0];

    EXPECT_EQ(AppEntry::startApplication(), first);
    EXPECT_EQ(engine::Application::getInstance(), first);
}

}  // namespace
