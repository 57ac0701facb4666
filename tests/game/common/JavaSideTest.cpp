// The desktop Java side's own decisions: the language of a locale and of the --lang option.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/JNIUtils.h"
#include "tests/support/AppFixture.h"
#include "tools/jvmhost/JvmHost.h"

namespace {

// Calls the activity's static methods through raw JNI instead of JNIUtils, and never boots the
// application. All local references made by SetUp and the helpers live in one local frame, so the
// helpers delete nothing themselves and TearDown frees everything at once.
class JavaSide : public bptest::GameAppTest {
protected:
    void SetUp() override {
        ASSERT_NE(jvm(), nullptr) << "these tests need the embedded JVM";
        env_ = jvm()->env();
        // The frame must have room for what a whole test creates. languageOfTag makes three
        // references, the class, the string and the locale, so eleven tags need 33, and activity_
        // is one more: 34 of 64. A much longer table of cases needs a larger frame.
        ASSERT_EQ(env_->PushLocalFrame(64), JNI_OK);
        // gtest runs TearDown even after a fatal failure in SetUp. The flag keeps it from popping
        // a frame that was never pushed.
        pushed_ = true;
        activity_ = env_->FindClass(JNIUtils::CLASS_NAME.c_str());
        ASSERT_TRUE(ok());
        ASSERT_NE(activity_, nullptr);
    }
    void TearDown() override {
        // Popping ends activity_ and each object the helpers left in the frame. The null argument
        // means that no reference is carried out of it.
        if (pushed_) env_->PopLocalFrame(nullptr);
        bptest::GameAppTest::TearDown();
    }

    // Every JNI call here is followed by this, as -Xcheck:jni demands.
    bool ok() { return !jvm()->clearPendingException(); }

    // AppActivity.languageOfLocale(Locale.forLanguageTag(tag)); -100 when a call failed.
    int languageOfTag(const std::string& tag) {
        jclass locale = env_->FindClass("java/util/Locale");
        // ok() has already cleared the exception when it answers false, so returning here leaves
        // nothing pending. -100 is no code that a test expects, so a failed call shows up as a
        // plain mismatch.
        if (!ok()) return -100;
        jmethodID forTag = env_->GetStaticMethodID(locale, "forLanguageTag", "(Ljava/lang/String;)Ljava/util/Locale;");
        if (!ok()) return -100;
        // NewStringUTF reads the JVM's modified UTF-8, which equals ordinary UTF-8 for the ASCII
        // tags used here. Other text would need JNIUtils::toJavaString.
        jstring text = env_->NewStringUTF(tag.c_str());
        if (!ok()) return -100;
        jobject value = env_->CallStaticObjectMethod(locale, forTag, text);
        if (!ok()) return -100;
        jmethodID of = env_->GetStaticMethodID(activity_, "languageOfLocale", "(Ljava/util/Locale;)I");
        if (!ok()) return -100;
        const int code = env_->CallStaticIntMethod(activity_, of, value);
        if (!ok()) return -100;
        return code;
    }

    // AppActivity.languageOption(args): nullopt for null, -100 when a call failed.
    std::optional<int> languageOption(const std::vector<std::string>& args) {
        jclass string = env_->FindClass("java/lang/String");
        // -100 is returned here and not nullopt, because nullopt is a valid answer that some cases
        // expect: a broken call would otherwise pass as "no language given".
        if (!ok()) return -100;
        // The array starts with null elements that the loop fills. An empty args gives an array of
        // length 0, not a null array.
        jobjectArray array = env_->NewObjectArray(static_cast<jsize>(args.size()), string, nullptr);
        if (!ok()) return -100;
        for (std::size_t i = 0; i < args.size(); ++i) {
            jstring arg = env_->NewStringUTF(args[i].c_str());
            if (!ok()) return -100;
            env_->SetObjectArrayElement(array, static_cast<jsize>(i), arg);
            if (!ok()) return -100;
        }
        jmethodID option =
            env_->GetStaticMethodID(activity_, "languageOption", "([Ljava/lang/String;)Ljava/lang/Integer;");
        if (!ok()) return -100;
        jobject answer = env_->CallStaticObjectMethod(activity_, option, array);
        if (!ok()) return -100;
        // A null Integer means that no usable option was found. It has to be sorted out before
        // intValue is called, which needs a real object.
        if (answer == nullptr) return std::nullopt;
        jclass integer = env_->FindClass("java/lang/Integer");
        if (!ok()) return -100;
        jmethodID intValue = env_->GetMethodID(integer, "intValue", "()I");
        if (!ok()) return -100;
        const int value = env_->CallIntMethod(answer, intValue);
        if (!ok()) return -100;
        return value;
    }

    JNIEnv* env_ = nullptr;
    // A local reference, valid only until TearDown pops the frame.
    jclass activity_ = nullptr;
    bool pushed_ = false;
};

TEST_F(JavaSide, TheSystemLocaleGivesTheLanguageCode) {
    struct Case {
        const char* tag;
        int code;
    };
    // A script in the tag wins over the region: zh-Hant-CN is 2 although zh-CN is 1, and
    // zh-Hans-HK is 1 although zh-HK is 2. Without a script, TW, HK and MO give 2 and other
    // Chinese tags here give 1.
    for (Case c :
         {Case{"en-US", 0}, Case{"fr-FR", 0}, Case{"zh", 1}, Case{"zh-CN", 1}, Case{"zh-SG", 1}, Case{"zh-TW", 2},
          Case{"zh-HK", 2}, Case{"zh-MO", 2}, Case{"zh-Hant", 2}, Case{"zh-Hant-CN", 2}, Case{"zh-Hans-HK", 1}}) {
        EXPECT_EQ(languageOfTag(c.tag), c.code) << c.tag;
    }
}

TEST_F(JavaSide, TheLanguageOptionIsReadFromTheArguments) {
    EXPECT_EQ(languageOption({}), std::nullopt);
    EXPECT_EQ(languageOption({"--lang", "1"}), 1);
    // The option is found behind other options, not just at the front. The next case shows that
    // spaces around the number are dropped.
    EXPECT_EQ(languageOption({"--frame", "768x1024", "--lang", "2"}), 2);
    EXPECT_EQ(languageOption({"--lang", " 0 "}), 0);
    // Any number is passed on; the game counts codes other than 1 and 2 as English.
    EXPECT_EQ(languageOption({"--lang", "7"}), 7);
    // A value that is no number and a missing value both count as no option at all; neither may
    // end in an exception, which would come back as -100.
    EXPECT_EQ(languageOption({"--lang", "chinese"}), std::nullopt);
    EXPECT_EQ(languageOption({"--lang"}), std::nullopt);
}

TEST_F(JavaSide, WithoutAForcedLanguageTheJvmLocaleDecides) {
    // The embedded JVM runs with an English locale.
    jvm()->clearForcedLanguage();
    EXPECT_EQ(JNIUtils::CallJNILANGUAGE(), 0);
    jvm()->forceLanguage(2);
    EXPECT_EQ(JNIUtils::CallJNILANGUAGE(), 2);
}

}  // namespace
