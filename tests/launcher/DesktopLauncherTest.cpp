// The command line the Java side's main hands to the library's launcher, and the checks it makes
// before it opens a window (the resources, a second copy on the same data folder).
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/FileUtils.h"
#include "launcher/DesktopLauncher.h"
#include "tests/engine/io/IoTestSupport.h"

namespace {

using Action = DesktopLauncher::CommandLine::Action;

// One row of the table: the arguments and what reading them must give. The fields after the action
// are compared for a Run row alone, so in a Refuse row they only fill the places.
struct OptionsCase {
    const char* name;
    std::vector<std::string> args;
    Action action;
    float width;
    float height;
    std::string screenshot;
    double after;
    std::string resources;
};

class DesktopOptions : public ::testing::TestWithParam<OptionsCase> {};

// The options start out fresh for each row, so a row also shows that a setting it doesn't name
// keeps its default: no frame (0 by 0), no screenshot path, a delay of 2 seconds and no resource
// folder.
TEST_P(DesktopOptions, AreReadAndAWrongOneRefusesTheCommandLine) {
    const OptionsCase& c = GetParam();
    engine::DesktopHost::Options options;
    const DesktopLauncher::CommandLine line = DesktopLauncher::readCommandLine(c.args, options);
    EXPECT_EQ(line.action, c.action) << line.text;
    if (c.action != Action::Run) return;
    EXPECT_EQ(options.frameWidth, c.width);
    EXPECT_EQ(options.frameHeight, c.height);
    EXPECT_EQ(options.screenshotPath, c.screenshot);
    EXPECT_DOUBLE_EQ(options.screenshotAfterSeconds, c.after);
    EXPECT_EQ(options.resourceRoot, c.resources);
}

// The window's options are apart from the frame: a window size never changes the layout.
TEST(DesktopWindowOptions, SizeFullScreenAndSoftwareDrawingAreReadApartFromTheFrame) {
    engine::DesktopHost::Options options;
    EXPECT_EQ(DesktopLauncher::readCommandLine(
                  {"--frame", "768x1024", "--size", "1200x800", "--fullscreen", "--software-drawing"}, options)
                  .action,
              Action::Run);
    EXPECT_EQ(options.frameWidth, 768);
    EXPECT_EQ(options.frameHeight, 1024);
    EXPECT_EQ(options.windowWidth, 1200);
    EXPECT_EQ(options.windowHeight, 800);
    EXPECT_TRUE(options.fullscreen);
    EXPECT_TRUE(options.softwareDrawing);

    // A second, untouched set of options: the zeros below would mean nothing in the set that
    // already holds 1200 by 800. A refused size must leave both numbers as they were.
    engine::DesktopHost::Options plain;
    EXPECT_EQ(DesktopLauncher::readCommandLine({"--size", "wide"}, plain).action, Action::Refuse);
    EXPECT_EQ(plain.windowWidth, 0);
    EXPECT_EQ(plain.windowHeight, 0);
    EXPECT_FALSE(plain.fullscreen);
    EXPECT_FALSE(plain.softwareDrawing);
}

// The whole word has to match, so "--classics" does not count, and the option may follow another
// option's value.
TEST(DesktopClassicPlay, IsAskedForByTheClassicOptionAnywhereInTheArguments) {
    EXPECT_TRUE(DesktopLauncher::wantsClassicPlay({"--classic"}));
    EXPECT_TRUE(DesktopLauncher::wantsClassicPlay({"--frame", "768x1024", "--classic"}));
    EXPECT_FALSE(DesktopLauncher::wantsClassicPlay({}));
    EXPECT_FALSE(DesktopLauncher::wantsClassicPlay({"--lang", "1", "--classics"}));
}

TEST(DesktopCommandLine, AWrongOneIsOneLineNamingItThenTheHintAndExitStatusTwo) {
    // The wrong option stands alone, then between a good option with its value and another good
    // option. Both must give the same kind of message, so what surrounds the mistake must not
    // change which word is named.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--maximised"}, {"--frame", "768x1024", "--maximised", "--classic"}}) {
        engine::DesktopHost::Options options;
        const DesktopLauncher::CommandLine line = DesktopLauncher::readCommandLine(args, options);
        ASSERT_EQ(line.action, Action::Refuse);
        EXPECT_EQ(line.exitStatus(), 2);
        // The text is split at its first line break. The assertion has to stop the test when there
        // is none, because npos + 1 wraps to 0 and the hint would then be compared with the whole
        // text.
        const std::size_t firstEnd = line.text.find('\n');
        ASSERT_NE(firstEnd, std::string::npos);
        EXPECT_NE(line.text.substr(0, firstEnd).find("--maximised"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.substr(firstEnd + 1), "Try 'blockpuzzle --help' for the options.\n");
    }
    engine::DesktopHost::Options options;
    // For a known option with an unreadable value, the first line quotes both the option and the
    // value and says which form was expected.
    const DesktopLauncher::CommandLine badValue = DesktopLauncher::readCommandLine({"--frame", "big"}, options);
    EXPECT_EQ(badValue.action, Action::Refuse);
    EXPECT_EQ(badValue.text.substr(0, badValue.text.find('\n')),
              "blockpuzzle: --frame big is not WIDTHxHEIGHT in pixels");
}

TEST(DesktopCommandLine, VersionIsTheProjectsAndHelpEndsTheRunWithStatusZero) {
    engine::DesktopHost::Options options;
    const DesktopLauncher::CommandLine version = DesktopLauncher::readCommandLine({"--version"}, options);
    EXPECT_EQ(version.action, Action::ShowVersion);
    // BP_VERSION has to be a string literal, since it is joined to its neighbours at compile time.
    EXPECT_EQ(version.text, "blockpuzzle " BP_VERSION "\n");
    EXPECT_EQ(version.exitStatus(), 0);
    for (const char* help : {"--help", "-h"}) {
        // A good option stands before the help option, so help must win over a command line that
        // could otherwise run.
        const DesktopLauncher::CommandLine line = DesktopLauncher::readCommandLine({"--frame", "1x1", help}, options);
        EXPECT_EQ(line.action, Action::ShowHelp);
        EXPECT_EQ(line.exitStatus(), 0);
    }
}

// Every option of the README's table of the window's options is in the help, on a line of its
// own with what it does, and the help names no option the table lacks.
TEST(DesktopCommandLine, HelpHasOneLineForEveryOptionOfTheReadmesTable) {
    engine::DesktopHost::Options options;
    const std::string help = DesktopLauncher::readCommandLine({"--help"}, options).text;
    std::ifstream readme(BP_README);
    ASSERT_TRUE(readme.good()) << BP_README;
    std::vector<std::string> documented;
    std::string row;
    while (std::getline(readme, row)) {
        // "| `--frame WxH` | ..." and "| `--screenshot FILE`, `--screenshot-after SECONDS` | ..."
        if (row.rfind("| `--", 0) != 0) continue;
        // The row's first cell, without the "| " before it and the " |" after it. In "| `--frame
        // WxH` | ..." the bar's space is at 15, so 13 characters from 2 are taken: "`--frame
        // WxH`".
        const std::string cell = row.substr(2, row.find(" |", 2) - 2);
        // One cell may document several options, so the search goes on after each hit. A closing
        // backquote is not followed by two dashes and is passed over.
        for (std::size_t at = cell.find("`--"); at != std::string::npos; at = cell.find("`--", at + 1)) {
            // A name ends at the space before its value or, with no value, at the closing
            // backquote. For "`--frame WxH`" the end is 8, which leaves the 7 characters of
            // "--frame".
            const std::size_t end = cell.find_first_of(" `", at + 1);
            documented.push_back(cell.substr(at + 1, end - at - 1));
        }
    }
    // Without a lower bound, a table whose rows no longer match the pattern would give an empty
    // list, and the loop over the documented options would pass having checked nothing.
    ASSERT_GE(documented.size(), 9u);
    std::vector<std::string> helpLines;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) helpLines.push_back(line);
    for (const std::string& option : documented) {
        int found = 0;
        for (const std::string& line : helpLines) {
            // The character after the name keeps "--screenshot" from matching the line of
            // "--screenshot-after", where a dash follows. The description must come after two
            // spaces in a row; with no such gap the search starts at npos, finds nothing, and the
            // line does not count.
            const std::size_t at = line.find(option);
            // the option's own line: its name as a word, then at least one word of what it does
            if (at != std::string::npos && (at + option.size() == line.size() || line[at + option.size()] == ' ') &&
                line.find_first_not_of(' ', line.find("  ", at)) != std::string::npos) {
                ++found;
            }
        }
        // Zero means the help leaves the option out, and two or more that it explains it twice.
        EXPECT_EQ(found, 1) << option << " in\n" << help;
    }
    // Now the other way round: the first option named on each help line must be in the table.
    // Lines about help and version are passed over, so the table need not list those two.
    for (const std::string& line : helpLines) {
        const std::size_t at = line.find("--");
        if (at == std::string::npos || line.find("--help") != std::string::npos ||
            line.find("--version") != std::string::npos) {
            continue;
        }
        // With no space or comma after the name, the length becomes huge and substr stops at the
        // end of the line.
        const std::string option = line.substr(at, line.find_first_of(" ,", at) - at);
        EXPECT_NE(std::find(documented.begin(), documented.end(), option), documented.end())
            << option << " is not in the README's table";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Args, DesktopOptions,
    ::testing::Values(
        OptionsCase{"none", {}, Action::Run, 0, 0, "", 2, ""},
        OptionsCase{"frame", {"--frame", "768x1024"}, Action::Run, 768, 1024, "", 2, ""},
        OptionsCase{"everything",
                    {"--lang", "1", "--frame", "720x1280", "--screenshot", "/tmp/s.png", "--screenshot-after", "3.5",
                     "--resources", "/r"},
                    Action::Run,
                    720,
                    1280,
                    "/tmp/s.png",
                    3.5,
                    "/r"},
        OptionsCase{"language only", {"--lang", "2"}, Action::Run, 0, 0, "", 2, ""},
        OptionsCase{"classic play", {"--classic", "--frame", "768x1024"}, Action::Run, 768, 1024, "", 2, ""},
        OptionsCase{"a path with spaces", {"--resources", "/a b/c d"}, Action::Run, 0, 0, "", 2, "/a b/c d"},
        OptionsCase{"frame without height", {"--frame", "768x"}, Action::Refuse, 0, 0, "", 2, ""},
        OptionsCase{"zero frame", {"--frame", "0x1024"}, Action::Refuse, 0, 0, "", 2, ""},
        OptionsCase{"words in the frame", {"--frame", "bigxsmall"}, Action::Refuse, 0, 0, "", 2, ""},
        OptionsCase{"negative delay", {"--screenshot-after", "-1"}, Action::Refuse, 0, 0, "", 2, ""},
        OptionsCase{"unknown", {"--maximised"}, Action::Refuse, 0, 0, "", 2, ""},
        OptionsCase{"a word that is no option", {"play"}, Action::Refuse, 0, 0, "", 2, ""},
        OptionsCase{"missing value", {"--screenshot"}, Action::Refuse, 0, 0, "", 2, ""}),
    [](const ::testing::TestParamInfo<OptionsCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, and they must be
        // unique, so "zero frame" becomes "zero_frame".
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST(DesktopResources, ARelativeFolderIsMadeAbsoluteOnceAgainstTheWorkingFolder) {
    // Given a null buffer, getcwd allocates one that the caller must free, hence the copy into a
    // string first.
    char* here = ::getcwd(nullptr, 0);
    ASSERT_NE(here, nullptr);
    const std::string cwd = here;
    std::free(here);
    engine::DesktopHost::Options options;
    EXPECT_EQ(DesktopLauncher::readCommandLine({"--resources", "w/res"}, options).action, Action::Run);
    EXPECT_EQ(options.resourceRoot, cwd + "/w/res");
    // The same options are read into again: an absolute folder replaces the earlier one and gets
    // nothing put before it.
    EXPECT_EQ(DesktopLauncher::readCommandLine({"--resources", "/opt/res"}, options).action, Action::Run);
    EXPECT_EQ(options.resourceRoot, "/opt/res");
}

TEST(DesktopResources, AFolderWithoutTheFirstLayoutEndsTheRunWithAnError) {
    // The tests' own resource folder is the counterpart: it shows that the check can succeed, so
    // the refusal of the empty folder means something.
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
    // The child leaves through _exit, so it neither runs the test program's exit handlers nor
    // flushes output buffers copied from the parent.
    if (child == 0) {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::dup2(pipeFds[1], 2);
        ::close(pipeFds[0]);
        ::_exit(DesktopLauncher::run(args));
    }
    ::close(pipeFds[1]);
    // The pipe is read to its end before the child is waited for; the other way round, a child
    // with more to say than the pipe holds would block for ever. The end comes only because the
    // parent has closed its own writing side.
    std::string err;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        err.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit status and gives -1, which no real status (0 to 255)
    // can equal.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

TEST(DesktopSecondCopy, SaysAlreadyRunningAndEndsWithStatusTwo) {
    iotest::TempFolder data;
    // FileUtils is shared by the whole test program, so its folder is put back at the end for the
    // tests that follow.
    const std::string saved = engine::FileUtils::getInstance().getWritablePath();
    engine::FileUtils::getInstance().setWritablePath(data.path());
    // The first copy's lock on the data folder.
    const int first = ::open(data.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(first, 0);
    // flock ties a lock to the opened file, not to the process, so this one process can play both
    // copies. LOCK_NB makes a folder that is already locked fail at once instead of waiting.
    ASSERT_EQ(::flock(first, LOCK_EX | LOCK_NB), 0);
    std::shared_ptr<engine::FolderLock> lock;
    EXPECT_NE(DesktopLauncher::takeDataFolder(lock).find("already running"), std::string::npos);
    EXPECT_EQ(lock, nullptr);
    // The forked child inherits the writable path set above, so it meets the same locked folder
    // without being told of it.
    const auto [status, err] = runInChild({"--size", "300x400"});
    EXPECT_EQ(status, DesktopLauncher::kAlreadyRunning);
    EXPECT_NE(err.find("Block puzzle is already running on this data folder (" + data.path() + "/)"), std::string::npos)
        << err;
    // Once the first copy is gone, the folder is this one's.
    ::close(first);
    // The child had inherited the first copy's descriptor, and a flock lasts until the last
    // duplicate is closed. runInChild has waited for the child to end, so the close above really
    // frees the folder. An empty answer means success.
    EXPECT_EQ(DesktopLauncher::takeDataFolder(lock), "");
    EXPECT_NE(lock, nullptr);
    lock.reset();
    engine::FileUtils::getInstance().setWritablePath(saved);
}

}  // namespace
