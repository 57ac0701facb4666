// Every bridge call against the real desktop Java side: answers, recorded calls and its logs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/GameCommon.h"
#include "common/JNIUtils.h"
#include "common/PlatformUtils.h"
#include "tests/support/AppFixture.h"
#include "tools/jvmhost/JvmHost.h"

namespace {

using Lines = std::vector<std::string>;

// Reads the whole file in binary mode, so no byte is translated. A file that can't be opened gives
// an empty string, not an error, so a missing file shows up only because the callers compare with
// text that is not empty.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Boots the application with launch off and then drops the log written so far, so that a later
// takeLog() returns only the lines the test's own calls wrote. The null check comes first because
// a fatal failure in SetUp makes gtest skip the test body, which lets the bodies use jvm()
// unchecked.
class JavaBridge : public bptest::GameAppTest {
protected:
    void SetUp() override {
        ASSERT_NE(jvm(), nullptr) << "these tests need the embedded JVM";
        bptest::BootOptions options;
        options.launch = false;
        boot(options);
        takeLog();
    }
};

TEST_F(JavaBridge, TheLanguageIsAskedAgainOnEveryCall) {
    for (int code : {0, 1, 2, 5}) {
        // The code changes on each pass, so an answer kept from an earlier call on the native side
        // would fail on the second pass.
        jvm()->forceLanguage(code);
        EXPECT_EQ(JNIUtils::CallJNILANGUAGE(), code);
    }
    // With parentheses this is four equal strings, one for each pass of the loop. A cached answer
    // would leave fewer.
    EXPECT_EQ(takeJavaCalls(), Lines(4, "getCurrentLanguage"));
}

struct TagCase {
    int code;
    const char* tag;
};

TEST_F(JavaBridge, OnlyTheTwoChineseCodesGiveTheChineseTag) {
    // 5 and -1 stand for codes that are neither 1 nor 2 and fall back to "en". -1 matters in
    // practice, since it is what CallJNILANGUAGE answers when no Java side can be reached.
    for (TagCase c : {TagCase{0, "en"}, TagCase{1, "ch"}, TagCase{2, "ch"}, TagCase{5, "en"}, TagCase{-1, "en"}}) {
        jvm()->forceLanguage(c.code);
        EXPECT_EQ(PlatformUtils::getCurrentLanguage(), c.tag) << "code " << c.code;
    }
}

struct TextCase {
    int language;
    int id;
    // Passed as the first argument of localizeString. It is not the fallback: without a Java side
    // the call with "Pause" and 14 answers "init", not "Pause".
    const char* english;
    const char* expected;
};

class JavaBridgeTexts : public JavaBridge, public ::testing::WithParamInterface<TextCase> {};

TEST_P(JavaBridgeTexts, ComeFromTheResourceFileOfTheReportedLanguage) {
    const TextCase c = GetParam();
    jvm()->forceLanguage(c.language);
    EXPECT_EQ(PlatformUtils::localizeString(c.english, c.id), c.expected);
    // One lookup is one recorded call that carries only the id. The English text is not part of
    // the record, and no separate getCurrentLanguage call appears on the way.
    EXPECT_EQ(takeJavaCalls(), (Lines{"getLocalizationString " + std::to_string(c.id)}));
}

// Codes 1 and 2 must give different texts for the same id, while 0 and 5 both give English. The
// line break inside the texts for id 0 is compared too, so wrapping them differently in the
// resource file fails here. 99 and -3 try an id above the table and one below it.
INSTANTIATE_TEST_SUITE_P(
    Ids, JavaBridgeTexts,
    ::testing::Values(TextCase{1, 0, "Are you sure you want to abandon current game?", "确定要放弃当前\n这局游戏吗？"},
                      TextCase{1, 13, "Settings", "设置"}, TextCase{1, 14, "Pause", "暂停"},
                      TextCase{1, 18, "Music", "音乐"}, TextCase{1, 19, "Themes", "主题"},
                      TextCase{2, 0, "Are you sure you want to abandon current game?", "確定要放棄目前\n這局遊戲嗎？"},
                      TextCase{2, 13, "Settings", "設定"}, TextCase{2, 14, "Pause", "暫停"},
                      TextCase{2, 18, "Music", "音樂"}, TextCase{2, 19, "Themes", "主題"},
                      TextCase{0, 14, "Pause", "Pause"}, TextCase{5, 19, "Themes", "Themes"},
                      // The Java side has no text for an id outside the table: the default stays.
                      TextCase{1, 99, "", "init"}, TextCase{1, -3, "", "init"}));

TEST_F(JavaBridge, EventsArriveByNameInOrderAndAreAppendedToTheAnalyticsLog) {
    const Lines events = {"Play Normal", "show Alert", "event_back_no", "Snow land"};
    for (const std::string& event : events) PlatformUtils::logEvent(event);
    // Four events go through the facade and the fifth straight through JNIUtils. Both routes must
    // end in the same record and the same log, in the order of the calls.
    JNIUtils::logEvent("event_home");
    Lines expected = events;
    expected.push_back("event_home");
    EXPECT_EQ(takeJavaEvents(), expected);
    EXPECT_EQ(javaLogLines("analytics.log"), expected);
}

TEST_F(JavaBridge, TheTogglesSendTheirEventsInOrder) {
    GameCommon* common = GameCommon::getInstance();
    // Each toggle is called twice. The first event says "off", so both settings start on, and the
    // second call brings the setting back to where it began.
    common->setPlayBgMusic();
    common->setPlayBgMusic();
    common->setMuteEffect();
    common->setMuteEffect();
    const Lines expected = {"turn off bgMusic", "turn on bgMusic", "turn off effects", "turn on effects"};
    EXPECT_EQ(takeJavaEvents(), expected);
    EXPECT_EQ(javaLogLines("analytics.log"), expected);
}

TEST_F(JavaBridge, TheBigAdSendsCommand4116AndNothingElse) {
    PlatformUtils::showBigAd();
    EXPECT_EQ(takeJavaCalls(), Lines{"onJniCall 4116"});
}

// One command leaves a line in each of two logs: its number, a tab and its meaning in
// commands.log, and "command" with the number in analytics.log. A number without a known meaning,
// such as 12, is still recorded and logged.
TEST_F(JavaBridge, CommandsAreLoggedWithTheirMeaning) {
    JNIUtils::CallJNI(4117);
    JNIUtils::CallJNI(4116);
    JNIUtils::CallJNI(12);
    // The extra parentheses keep the EXPECT_EQ macro from splitting its argument at the commas
    // inside the braces.
    EXPECT_EQ(takeJavaCalls(), (Lines{"onJniCall 4117", "onJniCall 4116", "onJniCall 12"}));
    EXPECT_EQ(javaLogLines("commands.log"),
              (Lines{"4117\tback pressed once", "4116\tfull-screen advertisement asked for (none on the desktop)",
                     "12\tunknown command"}));
    EXPECT_EQ(javaLogLines("analytics.log"), (Lines{"command 4117", "command 4116", "command 12"}));
}

TEST_F(JavaBridge, TheLogsAreAppendedOnlyToRegularFiles) {
    // A link planted at a log must not carry the lines into the file it names, and a FIFO there
    // must not hang the game waiting for a reader: both are left alone and the call goes on.
    const std::string outside = writablePath() + "outside.txt";
    {
        // The inner block closes the stream, so the five bytes are on disk before the link is made
        // and the file is read back.
        std::ofstream out(outside);
        out << "kept\n";
    }
    // Both special files must be in place before the first logged call. create_symlink throws and
    // mkfifo fails if the path already exists, so this also relies on the boot having written
    // neither log.
    std::filesystem::create_symlink(outside, writablePath() + "analytics.log");
    ASSERT_EQ(::mkfifo((writablePath() + "commands.log").c_str(), 0644), 0);
    // A command writes to both logs, so this one call meets the FIFO and the link. The event after
    // it meets the link again.
    JNIUtils::CallJNI(4117);
    PlatformUtils::logEvent("Play Normal");
    EXPECT_EQ(takeJavaCalls(), (Lines{"onJniCall 4117", "logEvent Play Normal"}));
    EXPECT_EQ(fileBytes(outside), "kept\n");
    EXPECT_TRUE(std::filesystem::is_symlink(writablePath() + "analytics.log"));
    EXPECT_TRUE(std::filesystem::is_fifo(writablePath() + "commands.log"));
}

TEST_F(JavaBridge, TheGeneralCommandFormCallsTheNamedMethod) {
    JNIUtils::CallJNI(JNIUtils::CLASS_NAME, "onJniCall", "(I)V", 4113);
    // Taking the calls also empties the record, so the check at the end sees only the two calls
    // made after this point.
    EXPECT_EQ(takeJavaCalls(), Lines{"onJniCall 4113"});
    // Any other signature would pass arguments the method does not take.
    JNIUtils::CallJNI(JNIUtils::CLASS_NAME, "onJniCall", "(J)V", 4113);
    // Here the method exists and "()I" is its true signature, yet the call is refused as well:
    // this form passes one int and expects nothing back, which only "(I)V" describes. Neither
    // refused call reaches the record.
    JNIUtils::CallJNI(JNIUtils::CLASS_NAME, "getCurrentLanguage", "()I", 1);
    EXPECT_EQ(takeJavaCalls(), Lines{});
}

TEST_F(JavaBridge, ShareHandsThePathToTheActivityWhichCopiesThePicture) {
    const std::string picture = writablePath() + "screenshot.png";
    // The content holds \r\n and a byte above 0x7F, so the file is written and read back in binary
    // and the copy is compared byte for byte.
    const std::string bytes = std::string("\x89PNG\r\n\x1a\n", 8) + "pretend picture";
    {
        std::ofstream out(picture, std::ios::binary);
        out << bytes;
    }
    JNIUtils::Share(picture);
    // These lines come from the native side and show its order: get the activity, look up the
    // method, then call it. Without a Java side only the two query lines in the middle are
    // written.
    EXPECT_EQ(takeLog(),
              (Lines{".......getting main activity..........", ".......querying non-static void method..........",
                     "query scuess......", ".......calling non-static void method.........."}));
    EXPECT_EQ(takeJavaCalls(), (Lines{"getActivity", "share " + picture}));
    int copies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(writablePath())) {
        const std::string name = entry.path().filename().string();
        // rfind with start 0 can match only at the beginning, so this is a prefix test. It skips
        // the source picture and the logs, which lie in the same directory.
        if (name.rfind("blockpuzzle-score-", 0) != 0) continue;
        ++copies;
        EXPECT_EQ(fileBytes(entry.path().string()), bytes);
    }
    // Without the count the loop would pass when no copy was made at all, since its check would
    // then never run.
    EXPECT_EQ(copies, 1);
}

TEST_F(JavaBridge, TextsCrossTheBridgeAsUtf8BothWays) {
    // Outside the basic plane the JVM's own "UTF" differs from UTF-8; the bridge must not.
    const std::string path = writablePath() + "分数-\xF0\x9F\x98\x80-\xF0\xA0\x80\x80.png";
    // No file is written at this path; only the path text that comes back in the record matters.
    // The last two characters take four bytes each in UTF-8 but six in the JVM's modified form, so
    // handing the bytes over as they are would damage the name.
    JNIUtils::Share(path);
    EXPECT_EQ(takeJavaCalls(), (Lines{"getActivity", "share " + path}));
    // This character, U+2744, takes three bytes and lies inside the basic plane, which covers the
    // ordinary case on the event route.
    JNIUtils::logEvent("Snow land \xE2\x9D\x84");
    EXPECT_EQ(takeJavaEvents(), Lines{"Snow land \xE2\x9D\x84"});
}

}  // namespace
