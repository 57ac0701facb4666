// The desktop options the Java side's main hands to the library's launcher, and the checks it
// makes before it opens a window (the resources, a second copy on the same data folder).
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/io/FileUtils.h"
#include "launcher/DesktopLauncher.h"
#include "tests/engine/io/IoTestSupport.h"

namespace {

struct OptionsCase {
    const char* name;
    std::vector<std::string> args;
    bool allGood;
    float width;
    float height;
    std::string screenshot;
    double after;
    std::string resources;
};

class DesktopOptions : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(DesktopOptions, AreReadAndBadOnesIgnored) {
    const OptionsCase& c = GetParam();
    engine::DesktopHost::Options options;
    EXPECT_EQ(DesktopLauncher::parseOptions(c.args, options), c.allGood);
    EXPECT_EQ(options.frameWidth, c.width);
    EXPECT_EQ(options.frameHeight, c.height);
    EXPECT_EQ(options.screenshotPath, c.screenshot);
    EXPECT_DOUBLE_EQ(options.screenshotAfterSeconds, c.after);
    EXPECT_EQ(options.resourceRoot, c.resources);
}

// The window's options are apart from the frame: a window size never changes the layout.
TEST(DesktopWindowOptions, SizeFullScreenAndSoftwareDrawingAreReadApartFromTheFrame) {
    engine::DesktopHost::Options options;
    EXPECT_TRUE(DesktopLauncher::parseOptions(
        {"--frame", "768x1024", "--size", "1200x800", "--fullscreen", "--software-drawing"}, options));
    EXPECT_EQ(options.frameWidth, 768);
    EXPECT_EQ(options.frameHeight, 1024);
    EXPECT_EQ(options.windowWidth, 1200);
    EXPECT_EQ(options.windowHeight, 800);
    EXPECT_TRUE(options.fullscreen);
    EXPECT_TRUE(options.softwareDrawing);

    engine::DesktopHost::Options plain;
    EXPECT_FALSE(DesktopLauncher::parseOptions({"--size", "wide"}, plain));
    EXPECT_EQ(plain.windowWidth, 0);
    EXPECT_EQ(plain.windowHeight, 0);
    EXPECT_FALSE(plain.fullscreen);
    EXPECT_FALSE(plain.softwareDrawing);
}

TEST(DesktopClassicPlay, IsAskedForByTheClassicOptionAnywhereInTheArguments) {
    EXPECT_TRUE(DesktopLauncher::wantsClassicPlay({"--classic"}));
    EXPECT_TRUE(DesktopLauncher::wantsClassicPlay({"--frame", "768x1024", "--classic"}));
    EXPECT_FALSE(DesktopLauncher::wantsClassicPlay({}));
    EXPECT_FALSE(DesktopLauncher::wantsClassicPlay({"--lang", "1", "--classics"}));
}

INSTANTIATE_TEST_SUITE_P(
    Args, DesktopOptions,
    ::testing::Values(OptionsCase{"none", {}, true, 0, 0, "", 2, ""},
                      OptionsCase{"frame", {"--frame", "768x1024"}, true, 768, 1024, "", 2, ""},
                      OptionsCase{"everything",
                                  {"--lang", "1", "--frame", "720x1280", "--screenshot", "/tmp/s.png",
                                   "--screenshot-after", "3.5", "--resources", "/r"},
                                  true,
                                  720,
                                  1280,
                                  "/tmp/s.png",
                                  3.5,
                                  "/r"},
                      OptionsCase{"language only", {"--lang", "2"}, true, 0, 0, "", 2, ""},
                      OptionsCase{"classic play", {"--classic", "--frame", "768x1024"}, true, 768, 1024, "", 2, ""},
                      OptionsCase{"frame without height", {"--frame", "768x"}, false, 0, 0, "", 2, ""},
                      OptionsCase{"zero frame", {"--frame", "0x1024"}, false, 0, 0, "", 2, ""},
                      OptionsCase{"words in the frame", {"--frame", "bigxsmall"}, false, 0, 0, "", 2, ""},
                      OptionsCase{"negative delay", {"--screenshot-after", "-1"}, false, 0, 0, "", 2, ""},
                      OptionsCase{"unknown", {"--maximised"}, false, 0, 0, "", 2, ""},
                      OptionsCase{"missing value", {"--screenshot"}, false, 0, 0, "", 2, ""}),
    [](const ::testing::TestParamInfo<OptionsCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST(DesktopResources, ARelativeFolderIsMadeAbsoluteOnceAgainstTheWorkingFolder) {
    char* here = ::getcwd(nullptr, 0);
    ASSERT_NE(here, nullptr);
    const std::string cwd = here;
    std::free(here);
    engine::DesktopHost::Options options;
    EXPECT_TRUE(DesktopLauncher::parseOptions({"--resources", "w/res"}, options));
    EXPECT_EQ(options.resourceRoot, cwd + "/w/res");
    EXPECT_TRUE(DesktopLauncher::parseOptions({"--resources", "/opt/res"}, options));
    EXPECT_EQ(options.resourceRoot, "/opt/res");
}

TEST(DesktopResources, AFolderWithoutTheFirstLayoutEndsTheRunWithAnError) {
    EXPECT_TRUE(DesktopLauncher::holdsFirstLayout(engine::FileUtils::getInstance().getResourceRoot()));
    iotest::TempFolder empty;
    EXPECT_FALSE(DesktopLauncher::holdsFirstLayout(empty.path()));
    EXPECT_EQ(DesktopLauncher::run({"--resources", empty.path()}), 1);
}

// Runs the launcher in a child with no display to show a message box on; answers its exit status
// and what it wrote to standard error.
std::pair<int, std::string> runInChild(const std::vector<std::string>& args) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {-1, "no pipe"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::dup2(pipeFds[1], 2);
        ::close(pipeFds[0]);
        ::_exit(DesktopLauncher::run(args));
    }
    ::close(pipeFds[1]);
    std::string err;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        err.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

TEST(DesktopSecondCopy, SaysAlreadyRunningAndEndsWithStatusTwo) {
    iotest::TempFolder data;
    const std::string saved = engine::FileUtils::getInstance().getWritablePath();
    engine::FileUtils::getInstance().setWritablePath(data.path());
    // The first copy's lock on the data folder.
    const int first = ::open(data.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(first, 0);
    ASSERT_EQ(::flock(first, LOCK_EX | LOCK_NB), 0);
    std::shared_ptr<engine::FolderLock> lock;
    EXPECT_NE(DesktopLauncher::takeDataFolder(lock).find("already running"), std::string::npos);
    EXPECT_EQ(lock, nullptr);
    const auto [status, err] = runInChild({"--size", "300x400"});
    EXPECT_EQ(status, DesktopLauncher::kAlreadyRunning);
    EXPECT_NE(err.find("Block puzzle is already running on this data folder (" + data.path() + "/)"), std::string::npos)
        << err;
    // Once the first copy is gone, the folder is this one's.
    ::close(first);
    EXPECT_EQ(DesktopLauncher::takeDataFolder(lock), "");
    EXPECT_NE(lock, nullptr);
    lock.reset();
    engine::FileUtils::getInstance().setWritablePath(saved);
}

}  // namespace
