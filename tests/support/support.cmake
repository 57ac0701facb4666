# Shared test fixtures: the booted application (tests/support) and a helper that adds a game
# test executable, with or without the embedded JVM. Included by every game test folder.
include_guard(GLOBAL)

add_library(bp_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/AppFixture.cpp)
target_include_directories(bp_test_support PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(bp_test_support PUBLIC game engine jvmhost GTest::gtest)

set(BP_TEST_SUPPORT_DIR ${CMAKE_CURRENT_LIST_DIR} CACHE INTERNAL "")
# The JVM handles SIGSEGV itself, and LeakSanitizer would report the JVM's own allocations.
set(BP_JVM_TEST_ENVIRONMENT "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0"
    CACHE INTERNAL "")

# bp_add_game_test(<name> SOURCES <files>... [JVM [CLASS_PATH <path>]] [DEPENDS <targets>...]
#                  [LIBRARIES <libs>...])
# JVM: the executable starts one JVM under -Xcheck:jni with CLASS_PATH (default: the built
# Java side); without JVM the Java side is unreachable.
function(bp_add_game_test name)
  cmake_parse_arguments(T "JVM" "CLASS_PATH" "SOURCES;DEPENDS;LIBRARIES" ${ARGN})
  if(T_JVM)
    if(NOT T_CLASS_PATH)
      set(T_CLASS_PATH ${BP_JAVA_CLASSES_JAR})
    endif()
    add_executable(${name} ${T_SOURCES} ${BP_TEST_SUPPORT_DIR}/JvmTestMain.cpp)
    target_compile_definitions(${name} PRIVATE BP_TEST_CLASS_PATH="${T_CLASS_PATH}")
    target_link_libraries(${name} PRIVATE bp_test_support GTest::gtest ${T_LIBRARIES})
    add_dependencies(${name} blockpuzzle-java)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES PROPERTIES ENVIRONMENT "${BP_JVM_TEST_ENVIRONMENT}")
  else()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE bp_test_support GTest::gtest_main ${T_LIBRARIES})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES)
  endif()
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
endfunction()
