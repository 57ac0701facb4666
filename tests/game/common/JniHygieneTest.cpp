// The bridge under -Xcheck:jni: no warnings, no pending exceptions, no local references left behind.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "common/JNIUtils.h"
#include "common/PlatformUtils.h"
#include "tests/support/AppFixture.h"
#include "tools/jvmhost/JvmHost.h"

namespace {

// Compares the JVM's count of live local references before and after bridge calls, and searches
// its console for checker warnings. Two of the tests check these tools themselves, the reference
// count and the warning, because the others mean nothing if either can't notice a problem.
class JniHygiene : public bptest::GameAppTest {
protected:
    void SetUp() override {
        ASSERT_NE(jvm(), nullptr) << "these tests need the embedded JVM";
        bptest::BootOptions options;
        options.launch = false;
        boot(options);
        // One test makes 100,000 calls and none here reads the recorded ones, so there is no
        // reason to collect them.
        jvm()->setRecording(false);
        picture_ = writablePath() + "screenshot.png";
        // The unnamed stream is destroyed at the end of this statement, which closes the file
        // before a test shares it.
        std::ofstream(picture_, std::ios::binary) << "picture";
    }

    // One of each bridge call, chosen by i.
    void bridgeCall(int i) {
        switch (i % 5) {
            case 0: sink_ += JNIUtils::CallJNILANGUAGE(); break;
            case 1: sink_ += static_cast<int>(PlatformUtils::localizeString("Pause", 14).size()); break;
            case 2: PlatformUtils::logEvent("turn on effects"); break;
            case 3: JNIUtils::CallJNI(4113); break;
            default: JNIUtils::Share(picture_); break;
        }
    }

    std::string picture_;
    // Gathers the answers of the calls that return something, so that their results are used and
    // can be checked at the end.
    long sink_ = 0;
};

TEST_F(JniHygiene, TheLocalReferenceProbeCountsWhatIsLeftBehind) {
    JNIEnv* env = jvm()->env();
    const long before = jvm()->liveLocalReferences();
    // The probe answers a negative number when the JVM runs without the checker. Two such answers
    // would be equal, so the comparisons would pass without having counted anything.
    ASSERT_GE(before, 0) << "the JVM runs without -Xcheck:jni";
    jobject leaked[5];
    for (jobject& ref : leaked) ref = env->NewStringUTF("left behind");
    EXPECT_EQ(jvm()->liveLocalReferences(), before + 5);
    // The references are given back by hand, so the test ends at the count it started from.
    for (jobject ref : leaked) env->DeleteLocalRef(ref);
    EXPECT_EQ(jvm()->liveLocalReferences(), before);
}

TEST_F(JniHygiene, TheCheckerWarnsAboutACallMadeWithAnExceptionPending) {
    // Shows that the warning check every JVM test ends with can fail.
    JNIEnv* env = jvm()->env();
    // Drops what was printed before, so a "WARNING" found at the end must come from this test.
    jvm()->takeConsoleOutput();
    jvm()->setEchoConsole(false);  // the warning is expected here
    // The class doesn't exist, so this leaves an exception pending on purpose. The next FindClass
    // is then the forbidden call; clearing the exception between the two would remove the very
    // thing being tested.
    env->FindClass("no/such/Class");
    jclass string = env->FindClass("java/lang/String");
    env->ExceptionClear();
    // With an exception pending the lookup may have given no class, hence the null check.
    if (string != nullptr) env->DeleteLocalRef(string);
    jvm()->setEchoConsole(true);
    // Taking the output also removes the expected warning, so the check at the end of the test
    // doesn't trip over it.
    EXPECT_NE(jvm()->takeConsoleOutput().find("WARNING"), std::string::npos);
}

TEST_F(JniHygiene, OneHundredThousandBridgeCallsLeaveTheLocalReferenceCountWhereItWas) {
    const long before = jvm()->liveLocalReferences();
    ASSERT_GE(before, 0) << "the JVM runs without -Xcheck:jni";
    // 100,000 calls over five kinds make 20,000 of each, so a single kind that leaks one reference
    // per call would raise the count by 20,000.
    for (int i = 0; i < 100000; ++i) bridgeCall(i);
    const std::string console = jvm()->takeConsoleOutput();
    EXPECT_EQ(console.find("WARNING"), std::string::npos) << console;
    EXPECT_EQ(jvm()->liveLocalReferences(), before);
    EXPECT_FALSE(jvm()->clearPendingException());
    EXPECT_NE(sink_, 0);
}

TEST_F(JniHygiene, EveryBridgeCallLeavesNoReferenceAndNoException) {
    for (int kind = 0; kind < 5; ++kind) {
        // The count is taken anew for each kind, so a leak is reported under the kind that caused
        // it and doesn't spill into the next one.
        const long before = jvm()->liveLocalReferences();
        ASSERT_GE(before, 0);
        bridgeCall(kind);
        EXPECT_EQ(jvm()->liveLocalReferences(), before) << "bridge call " << kind;
        EXPECT_FALSE(jvm()->clearPendingException()) << "bridge call " << kind;
    }
}

TEST_F(JniHygiene, StringsMadeForTheJavaSideAreRealUtf16) {
    JNIEnv* env = jvm()->env();
    // Two characters outside the basic plane become surrogate pairs; bad bytes become U+FFFD.
    jstring text = JNIUtils::toJavaString(env, "\xE5\x88\x86-\xF0\x9F\x98\x80-\xFF");
    ASSERT_NE(text, nullptr);
    const jchar* units = env->GetStringChars(text, nullptr);
    ASSERT_NE(units, nullptr);
    // The length is passed because the characters from GetStringChars need not end in a zero. The
    // copy is made before the release, after which units is no longer valid.
    const std::u16string got(reinterpret_cast<const char16_t*>(units),
                             static_cast<std::size_t>(env->GetStringLength(text)));
    env->ReleaseStringChars(text, units);
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits are 0x3D, added to 0xD800 they give
    // 0xD83D; its lower ten bits are 0x200, added to 0xDC00 they give 0xDE00. The text is six
    // units long in all.
    EXPECT_EQ(got, (std::u16string{u'\u5206', u'-', char16_t(0xD83D), char16_t(0xDE00), u'-', char16_t(0xFFFD)}));
    // The way back is not an exact inverse: the stray byte 0xFF was replaced on the way in, so it
    // returns as EF BF BD, the UTF-8 form of U+FFFD.
    EXPECT_EQ(JNIUtils::toStdString(env, text), "\xE5\x88\x86-\xF0\x9F\x98\x80-\xEF\xBF\xBD");
    env->DeleteLocalRef(text);
    EXPECT_EQ(JNIUtils::toStdString(env, nullptr), "");
}

}  // namespace
