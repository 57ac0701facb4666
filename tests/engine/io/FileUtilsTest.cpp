// Resolving names along the search order, whole-file reads and the writable folder.
#include "engine/io/FileUtils.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "IoTestSupport.h"

using engine::FileUtils;

namespace {

// The one FileUtils is process-wide: each test gets a fresh resource tree and the previous
// settings back afterwards.
class FileUtilsTest : public ::testing::Test {
protected:
    // Reads the old settings before changing any of them, since TearDown could not bring them back
    // otherwise. The writable path is only saved here, for the test that sets it.
    void SetUp() override {
        FileUtils& f = FileUtils::getInstance();
        savedRoot_ = f.getResourceRoot();
        savedPaths_ = f.getSearchPaths();
        savedWritable_ = f.getWritablePath();
        f.setResourceRoot(tree_.path());
        // Starts without search folders, so a test that sets none looks in the root alone.
        f.setSearchPaths({});
        // "a.png" lives in three folders, so only the order decides which one answers.
        iotest::writeFile(tree_ / "res/phone/a.png", "phone a");
        iotest::writeFile(tree_ / "res/a.png", "res a");
        iotest::writeFile(tree_ / "en_lproj/a.png", "english a");
        iotest::writeFile(tree_ / "res/common/b.png", "common b");
        iotest::writeFile(tree_ / "c.png", "root c");
        iotest::writeFile(tree_ / "res/common/fonts/aliases.txt", "x = y");
        // A folder named like a picture, to check that a name resolves only to a file.
        std::filesystem::create_directories(tree_ / "res/common/folder.png");
    }
    // Runs while tree_ still exists, because members are destroyed after TearDown. FileUtils is
    // therefore never left pointing at a deleted tree.
    void TearDown() override {
        FileUtils& f = FileUtils::getInstance();
        f.setResourceRoot(savedRoot_);
        f.setSearchPaths(savedPaths_);
        f.setWritablePath(savedWritable_);
    }
    std::string under(const std::string& relative) const { return tree_ / relative; }

    // The framework builds a new fixture object for each test, so each one starts with its own
    // folder.
    iotest::TempFolder tree_;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
    std::string savedWritable_;
};

struct SearchCase {
    const char* what;
    std::vector<std::string> paths;
    const char* name;
    const char* expected;  // relative to the root; "" when nothing is found
};

TEST_F(FileUtilsTest, ResolvesAlongTheSearchOrderWithOrWithoutTrailingSlashes) {
    // The same names come back under different orders: "a.png" first answers from res/phone and
    // two cases later from res, so an answer remembered from an earlier list would fail here.
    // "c.png" lies only in the root, which is tried after the listed folders.
    const std::vector<SearchCase> cases = {
        {"first folder wins", {"res/phone/", "res", "res/common"}, "a.png", "res/phone/a.png"},
        {"first folder wins without slash", {"res/phone", "res", "res/common"}, "a.png", "res/phone/a.png"},
        {"order decides", {"res", "res/phone/"}, "a.png", "res/a.png"},
        {"later folder when absent earlier", {"res/phone/", "res", "res/common"}, "b.png", "res/common/b.png"},
        {"folder with doubled slash", {"res/common//"}, "b.png", "res/common/b.png"},
        {"root after every folder", {"res/phone/", "res"}, "c.png", "c.png"},
        {"root alone", {}, "c.png", "c.png"},
        {"name with a subfolder", {"res/phone/", "res/common"}, "fonts/aliases.txt", "res/common/fonts/aliases.txt"},
        {"missing everywhere", {"res/phone/", "res", "res/common"}, "nothing.png", ""},
        {"a folder is not a file", {"res/common"}, "folder.png", ""},
        {"empty name", {"res"}, "", ""},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.what);
        FileUtils& f = FileUtils::getInstance();
        f.setSearchPaths(c.paths);
        // An expected "" has to stay empty. Passing it to under() would give a path based on the
        // root instead of "nothing found".
        const std::string expected = *c.expected ? under(c.expected) : std::string();
        EXPECT_EQ(f.fullPathForFilename(c.name), expected);
        // Both calls have to agree: a name exists exactly when it resolves to a path.
        EXPECT_EQ(f.isFileExist(c.name), !expected.empty());
    }
}

TEST_F(FileUtilsTest, KeepsFolderNamesExactlyAsGivenAndReplacesTheList) {
    FileUtils& f = FileUtils::getInstance();
    f.setSearchPaths({"res/phone/", "res"});
    // The second list takes the place of the first and is not added to it. "res/pad" is not in the
    // tree and is still kept, and the slash stays on or off as given.
    f.setSearchPaths({"res/pad", "res/", "res/common"});
    EXPECT_EQ(f.getSearchPaths(), (std::vector<std::string>{"res/pad", "res/", "res/common"}));
}

TEST_F(FileUtilsTest, AddsAFolderAtTheFrontSoItIsSearchedFirst) {
    FileUtils& f = FileUtils::getInstance();
    f.setSearchPaths({"res/phone/", "res", "res/common"});
    // The second argument puts the folder in front, so its "a.png" now hides the ones in res/phone
    // and res.
    f.addSearchPath("en_lproj", true);
    EXPECT_EQ(f.getSearchPaths(), (std::vector<std::string>{"en_lproj", "res/phone/", "res", "res/common"}));
    EXPECT_EQ(f.fullPathForFilename("a.png"), under("en_lproj/a.png"));
}

TEST_F(FileUtilsTest, AddsAFolderAtTheBackSoEarlierFoldersStillWin) {
    FileUtils& f = FileUtils::getInstance();
    f.setSearchPaths({"res/phone/"});
    // Without the second argument the folder goes to the end. Both folders hold "a.png", so the
    // answer shows which was searched first.
    f.addSearchPath("en_lproj/");
    EXPECT_EQ(f.getSearchPaths(), (std::vector<std::string>{"res/phone/", "en_lproj/"}));
    EXPECT_EQ(f.fullPathForFilename("a.png"), under("res/phone/a.png"));
}

TEST_F(FileUtilsTest, AnswersAnAbsolutePathAsItIsOnlyWhenItExists) {
    FileUtils& f = FileUtils::getInstance();
    f.setSearchPaths({"res"});
    EXPECT_EQ(f.fullPathForFilename(under("c.png")), under("c.png"));
    // An absolute path to a missing file gives an empty answer, not the path handed back.
    EXPECT_EQ(f.fullPathForFilename(under("res/missing.png")), "");
}

TEST_F(FileUtilsTest, AcceptsAnAbsoluteSearchFolderAsItIs) {
    FileUtils& f = FileUtils::getInstance();
    // An absolute folder must not have the resource root put in front of it, and its trailing
    // slash must not be doubled in the answer.
    f.setSearchPaths({under("res/common") + "/"});
    EXPECT_EQ(f.fullPathForFilename("b.png"), under("res/common/b.png"));
}

// Uses no fixture, because join is static and works on the text alone.
TEST(FileUtilsJoin, JoinsWithExactlyOneSlash) {
    struct Case {
        const char* folder;
        const char* name;
        const char* expected;
    };
    // All slashes at the seam shrink to one, so "res//" and "/a.png" give "res/a.png". An empty
    // folder adds no slash, which would turn a relative name into an absolute one, while "/" keeps
    // its own.
    const Case cases[] = {
        {"res/phone/", "a.png", "res/phone/a.png"},
        {"res/phone", "a.png", "res/phone/a.png"},
        {"res//", "/a.png", "res/a.png"},
        {"", "a.png", "a.png"},
        {"/", "a.png", "/a.png"},
        {"/data/app", "fonts/x.txt", "/data/app/fonts/x.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(FileUtils::join(c.folder, c.name), c.expected) << c.folder << " + " << c.name;
}

TEST_F(FileUtilsTest, ReadsAWholeFileWithEveryByte) {
    std::string data;
    // The values run through all 256 bytes before they repeat, as 7 and 256 share no factor. A
    // zero byte therefore comes at 0, 256, 512 and so on, and a read that treated the data as a C
    // string would stop at once.
    for (int i = 0; i < 70000; ++i)
        data.push_back(static_cast<char>(i * 7 % 256));  // NULs included, several reads long
    iotest::writeFile(under("res/big.bin"), data);
    FileUtils& f = FileUtils::getInstance();
    f.setSearchPaths({"res"});
    // The old text has to be replaced: a read that appended to it would fail the comparison.
    std::string out = "previous";
    ASSERT_TRUE(f.getContents("big.bin", out));
    EXPECT_EQ(out, data);
}

TEST_F(FileUtilsTest, LeavesTheBufferAloneWhenAFileIsMissing) {
    std::string out = "previous";
    EXPECT_FALSE(FileUtils::getInstance().getContents("missing.txt", out));
    EXPECT_EQ(out, "previous");
}

TEST_F(FileUtilsTest, CreatesAMissingWritableFolderAndEndsItWithASlash) {
    // Neither "data" nor "data/deep" exists yet, so the whole chain of folders has to be created.
    const std::string nested = under("data/deep/store");
    FileUtils& f = FileUtils::getInstance();
    f.setWritablePath(nested);
    EXPECT_EQ(f.getWritablePath(), nested + "/");
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    // Setting the folder again with its slash, now that it exists, must not add a second one.
    f.setWritablePath(nested + "/");
    EXPECT_EQ(f.getWritablePath(), nested + "/");
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    // Keeps the name's pointer and not a copy, so the name must outlive the object; the tests pass
    // literals. A null value clears the variable.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before the variable changes, since setenv and unsetenv may make
        // the pointer from getenv invalid.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Objects are destroyed in reverse order, so when scopes for one variable are nested, each
    // puts back what it found.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    // Empty when the variable was not set at all, which differs from being set to "". The
    // destructor needs this to choose between unsetting and setting.
    std::optional<std::string> old_;
};

TEST(FileUtilsDefaults, PutsTheWritableFolderUnderTheUsersDataFolder) {
    {
        // XDG_DATA_HOME wins over HOME when both are set, and its trailing slash is not doubled.
        ScopedEnv xdg("XDG_DATA_HOME", "/srv/data/");
        ScopedEnv home("HOME", "/home/player");
        EXPECT_EQ(FileUtils::defaultWritablePath(), "/srv/data/blockpuzzle/");
    }
    {
        // With the variable cleared, the path is built from HOME and .local/share.
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", "/home/player");
        EXPECT_EQ(FileUtils::defaultWritablePath(), "/home/player/.local/share/blockpuzzle/");
    }
    {
        // A relative XDG_DATA_HOME is invalid and ignored.
        ScopedEnv xdg("XDG_DATA_HOME", "relative/data");
        ScopedEnv home("HOME", "/home/player");
        EXPECT_EQ(FileUtils::defaultWritablePath(), "/home/player/.local/share/blockpuzzle/");
    }
}

TEST(FileUtilsDefaults, WithoutAHomeTheDataGoesToAFolderOfTheUsersOwn) {
    // Both usual sources are cleared for the whole test, which leaves the runtime folder and then
    // /tmp.
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    iotest::TempFolder runtime;  // made by mkdtemp: this user's, mode 0700
    {
        ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime.path().c_str());
        EXPECT_EQ(FileUtils::defaultWritablePath(), runtime.path() + "/blockpuzzle/");
    }
    // A runtime folder others may write to is refused with one line; a new private folder is made.
    ASSERT_EQ(::chmod(runtime.path().c_str(), 0777), 0);
    // The cast gives both entries the type const char*, without which the list's type could not be
    // deduced.
    for (const char* runtimeValue : {runtime.path().c_str(), static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(runtimeValue ? "shared runtime folder" : "no runtime folder");
        ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtimeValue);
        iotest::LogCapture log;
        const std::string folder = FileUtils::defaultWritablePath();
        // Refusing a shared folder is logged, while having none is an ordinary case and stays
        // silent.
        EXPECT_EQ(log.lines().size(), runtimeValue ? 1u : 0u);
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // path begins with the prefix.
        EXPECT_EQ(folder.rfind("/tmp/blockpuzzle-", 0), 0u) << folder;
        std::string why;
        // The answer ends with a slash, which is cut off before the folder itself is checked.
        EXPECT_TRUE(FileUtils::isPrivateFolder(folder.substr(0, folder.size() - 1), why)) << why;
        // This folder lies outside the test's own temporary folder, so it has to be removed by
        // hand. The call deletes a folder only when it is empty.
        std::filesystem::remove(folder);
    }
    std::string why;
    // The runtime folder still has mode 0777 here, so the check fails and fills in the reason.
    EXPECT_FALSE(FileUtils::isPrivateFolder(runtime.path(), why));
    EXPECT_EQ(why, "writable by others");
}

}  // namespace
