// Finding the resource tree beside the running code, and the variable that names another.
#include "engine/io/ResourceRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "IoTestSupport.h"

namespace {

struct BesideCase {
    const char* name;
    const char* tree;     // the folder given a manifest.json, under the scratch folder; "" none
    const char* program;  // the program file, under the scratch folder
    const char* found;    // the answer, under the scratch folder; "" none
};

class ResourceRootBeside : public ::testing::TestWithParam<BesideCase> {};

TEST_P(ResourceRootBeside, IsTheFirstTreeUpFromTheProgramsFolder) {
    const BesideCase& c = GetParam();
    iotest::TempFolder scratch;
    if (*c.tree) iotest::writeFile(scratch / (std::string(c.tree) + "/manifest.json"), "{}");
    // A folder of that name without the tree's manifest is not the tree.
    iotest::writeFile(scratch / "p/lib/share/blockpuzzle/notes.txt", "not a resource tree");
    const std::string found = engine::resourceRootBeside(scratch / c.program);
    EXPECT_EQ(found, *c.found ? scratch / c.found : std::string());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ResourceRootBeside,
    ::testing::Values(BesideCase{"installed", "p/share/blockpuzzle", "p/lib/blockpuzzle/libblockpuzzle.so",
                                 "p/share/blockpuzzle"},
                      BesideCase{"moved into spaces", "a b/c d/share/blockpuzzle",
                                 "a b/c d/lib/blockpuzzle/libblockpuzzle.so", "a b/c d/share/blockpuzzle"},
                      BesideCase{"build tree", "build/resources", "build/lib/libblockpuzzle.so", "build/resources"},
                      BesideCase{"a test deep in a build tree", "build/resources", "build/tests/engine/engine_tests",
                                 "build/resources"},
                      BesideCase{"none", "", "p/lib/blockpuzzle/libblockpuzzle.so", ""}),
    [](const ::testing::TestParamInfo<BesideCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST(DefaultResourceRoot, IsTheTreeTheVariableNamesElseTheOneBesideTheTests) {
    const std::string beside = engine::defaultResourceRoot();
    ASSERT_FALSE(beside.empty()) << "the build's resource tree was not found from the test program";
    EXPECT_TRUE(iotest::exists(beside + "/manifest.json"));
    ::setenv(engine::kResourceRootVariable, "/elsewhere/resources", 1);
    EXPECT_EQ(engine::defaultResourceRoot(), "/elsewhere/resources");
    ::unsetenv(engine::kResourceRootVariable);
    EXPECT_EQ(engine::defaultResourceRoot(), beside);
}

}  // namespace
