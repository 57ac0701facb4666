// The device class from the view's frame, and the facade's defaults when no Java side is reachable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/JNIUtils.h"
#include "common/PlatformUtils.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/GLView.h"
#include "tests/support/AppFixture.h"

namespace {

using Lines = std::vector<std::string>;

struct FrameCase {
    float width;
    float height;
    bool tablet;
};

// Serves the table of frames and also one plain TEST_F, which runs once, has no parameter and so
// must not call GetParam().
class DeviceClass : public bptest::GameAppTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(DeviceClass, FollowsTheNearerOfThreeToFourAndNineToSixteen) {
    const FrameCase c = GetParam();
    bptest::BootOptions options;
    options.frameWidth = c.width;
    options.frameHeight = c.height;
    options.launch = false;
    boot(options);
    EXPECT_EQ(PlatformUtils::aspectRatioIs_3_4(), c.tablet) << c.width << " x " << c.height;
}

// Take the shorter side over the longer. 3:4 is 0.75 and 9:16 is 0.5625, so halfway lies at
// 0.65625. 1200 x 1920 gives 0.625, which is 0.0625 from 9:16 but 0.125 from 3:4: a phone. 1600 x
// 2400 gives 0.667, which is 0.083 from 3:4 and 0.104 from 9:16: a tablet. 2099 over 3200 is about
// 0.6559 and falls on the phone side.
INSTANTIATE_TEST_SUITE_P(Frames, DeviceClass,
                         ::testing::Values(FrameCase{768, 1024, true},    // exactly 3:4
                                           FrameCase{1080, 1920, false},  // exactly 9:16
                                           FrameCase{1200, 1920, false},  // 5:8 is nearer to 9:16
                                           FrameCase{1600, 2400, true},   // 2:3 is nearer to 3:4
                                           FrameCase{1536, 2048, true},
                                           FrameCase{2048, 1536, true},  // either orientation
                                           FrameCase{720, 1280, false}, FrameCase{1280, 720, false},
                                           FrameCase{2100, 3200, true},  // 0.65625, halfway: the tie counts as tablet
                                           FrameCase{3200, 2100, true},
                                           FrameCase{2099, 3200, false},  // just below halfway
                                           FrameCase{540, 960, false}, FrameCase{1000, 1000, true}));

TEST_F(DeviceClass, AViewWithAnEmptyFrameCountsAsAPhone) {
    bptest::BootOptions options;
    options.launch = false;
    options.frameWidth = 0;
    options.frameHeight = 0;
    boot(options);
    // An empty frame leaves the director without a view, so the question that follows is answered
    // with no view to ask.
    EXPECT_EQ(engine::Director::getInstance()->getOpenGLView(), nullptr);
    EXPECT_FALSE(PlatformUtils::aspectRatioIs_3_4());
    // The second way to an empty frame: a view exists, but its height is 0, so a plain width over
    // height would have no finite value.
    engine::GLView* flat = engine::GLView::createWithRect("flat", engine::Rect(0, 0, 1024, 0));
    engine::Director::getInstance()->setOpenGLView(flat);
    EXPECT_FALSE(PlatformUtils::aspectRatioIs_3_4());
}

// Doesn't ask for a JVM, unlike the other bridge fixtures: its tests pin down what the calls
// answer when there is nothing behind them. The log is emptied after the boot, so the exact log
// comparisons see only the test's own lines.
class NoJavaSide : public bptest::GameAppTest {
protected:
    void SetUp() override {
        bptest::BootOptions options;
        options.launch = false;
        boot(options);
        takeLog();
    }
};

TEST_F(NoJavaSide, TheLanguageIsUnknownAndTheTagEnglish) {
    EXPECT_EQ(JNIUtils::CallJNILANGUAGE(), -1);
    EXPECT_EQ(PlatformUtils::getCurrentLanguage(), "en");
}

TEST_F(NoJavaSide, EveryTextIsInit) {
    EXPECT_EQ(PlatformUtils::localizeString("Pause", 14), "init");
    // Goes past the facade, which shows that "init" already comes from JNIUtils.
    EXPECT_EQ(JNIUtils::CallJniLocalization(0), "init");
}

TEST_F(NoJavaSide, SharingWritesTheQueryLinesAndCallsNothing) {
    JNIUtils::Share("/tmp/screenshot.png");
    // "query scuess" is written even though nothing was found to call, so that line in a log
    // doesn't prove that the Java side was reached. The lines about getting the activity and
    // calling the method are the ones missing here.
    EXPECT_EQ(takeLog(), (Lines{".......querying non-static void method..........", "query scuess......"}));
}

TEST_F(NoJavaSide, CommandsAndEventsGoNowhereQuietly) {
    JNIUtils::CallJNI(4113);
    PlatformUtils::showBigAd();
    PlatformUtils::logEvent("turn on effects");
    JNIUtils::logEvent("event_home");
    // Unlike sharing, these calls write no line at all, so an empty log is the expected result and
    // not a sign that they were skipped.
    EXPECT_EQ(takeLog(), Lines{});
}

}  // namespace
