// main() of a test executable that runs the embedded JVM (one per process) under -Xcheck:jni.
#include <gtest/gtest.h>

#include <cstdio>

#include "tools/jvmhost/JvmHost.h"

#ifndef BP_TEST_CLASS_PATH
#error "BP_TEST_CLASS_PATH names the class path the JVM of this test executable starts with"
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (ctest's discovery) needs no JVM.
    if (!GTEST_FLAG_GET(list_tests)) {
        jvmhost::JvmHost::Options options;
        options.classPath = BP_TEST_CLASS_PATH;
        options.checkJni = true;
        if (jvmhost::JvmHost::start(options) == nullptr) {
            std::fprintf(stderr, "the JVM for these tests could not be started\n");
            return 1;
        }
    }
    return RUN_ALL_TESTS();
}
