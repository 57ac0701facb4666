# Tests of the services every screen uses: the persisted state and the sounds, the platform facade
# without a Java side, the bridge with the real Java side in an embedded JVM, and with deliberately
# broken Java sides (one JVM per process, so one executable each).
bp_add_game_test(game_common_tests SOURCES
  common/GameCommonSoundTest.cpp
  common/GameCommonTest.cpp
  common/PlatformUtilsTest.cpp
)

bp_add_game_test(game_common_jvm_tests JVM SOURCES
  common/JavaBridgeTest.cpp
  common/JavaSideTest.cpp
  common/JniHygieneTest.cpp
)

# Activity classes of the same name that lack methods or misbehave, each in a jar of its own.
add_jar(bp_test_incomplete_activity
  SOURCES common/java/incomplete/org/blockpuzzle/AppActivity.java
  OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/common/java
  OUTPUT_NAME incomplete-activity)
add_jar(bp_test_faulty_activity
  SOURCES common/java/faulty/org/blockpuzzle/AppActivity.java
  OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/common/java
  OUTPUT_NAME faulty-activity)

bp_add_game_test(game_common_jvm_incomplete_tests JVM
  SOURCES common/IncompleteJavaSideTest.cpp
  CLASS_PATH ${CMAKE_CURRENT_BINARY_DIR}/common/java/incomplete-activity.jar
  DEPENDS bp_test_incomplete_activity)
bp_add_game_test(game_common_jvm_faulty_tests JVM
  SOURCES common/FaultyJavaSideTest.cpp
  CLASS_PATH ${CMAKE_CURRENT_BINARY_DIR}/common/java/faulty-activity.jar
  DEPENDS bp_test_faulty_activity)

# A class path with no activity class at all.
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/common/no-activity-classes)
bp_add_game_test(game_common_jvm_noclass_tests JVM
  SOURCES common/MissingJavaClassTest.cpp
  CLASS_PATH ${CMAKE_CURRENT_BINARY_DIR}/common/no-activity-classes)
