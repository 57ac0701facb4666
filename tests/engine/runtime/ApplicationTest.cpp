// The application object registers itself while it lives.
#include <gtest/gtest.h>

#include "engine/runtime/Application.h"

using namespace engine;

namespace {

class TestApp : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

}  // namespace

// Needs no other Application object alive in the process, since the first check expects no
// instance. The inner block ends the life of app before the last check.
TEST(Application, RegistersOnConstructionAndUnregistersOnDestruction) {
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        TestApp app;
        EXPECT_EQ(Application::getInstance(), &app);
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST(Application, KeepsTheContextAttributesItIsGiven) {
    // The attributes are static and outlast this test, so they are saved here and put back at the
    // end for the tests that follow.
    const GLContextAttrs before = Application::getGLContextAttrs();
    GLContextAttrs attrs;
    attrs.depthBits = 16;
    attrs.stencilBits = 0;
    Application::setGLContextAttrs(attrs);
    EXPECT_EQ(Application::getGLContextAttrs().depthBits, 16);
    EXPECT_EQ(Application::getGLContextAttrs().stencilBits, 0);
    Application::setGLContextAttrs(before);
}
