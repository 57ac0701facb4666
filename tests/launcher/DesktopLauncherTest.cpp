// The desktop options the Java side's main hands to the library's launcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/DesktopLauncher.h"

namespace {

// Runs argument lists through the launcher's option parser and compares the options struct it
// fills with expected values. Each row of the table at the end becomes one parameterised test on a
// freshly constructed struct, so a row's expected values for options it does not set are that
// struct's defaults. Two plain tests cover the window options and the separate query for classic
// play.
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
    // The return value and the fields are checked together because a rejected option has two
    // effects to prove: parsing answers false, and the field it would have set still holds its
    // default.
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
    // "wide" is no width and height pair, so parsing answers false and both window sizes keep the
    // default 0 rather than a half-read value.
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
    // "--classics" starts with "--classic", so this line fails if the lookup ever becomes a prefix
    // match instead of a whole-argument one.
    EXPECT_FALSE(DesktopLauncher::wantsClassicPlay({"--lang", "1", "--classics"}));
}

// The "none" row fixes the defaults the other rows lean on: frame 0 by 0, no screenshot path, a
// delay of 2 and no resource root. "768x" expects width 0 as well, so a frame with one bad half
// must change neither. "--lang" and "--classic" count as good although they alter none of the
// compared fields.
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
        // GoogleTest accepts only letters, digits and underscores in these names, so "zero frame"
        // becomes "zero_frame". Names must also stay unique after the replacement.
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

}  // namespace
