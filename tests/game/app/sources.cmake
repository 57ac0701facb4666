# Tests of the application shell: start-up, background and foreground, and the desktop window's
# view of the play screen, without a Java side and with the real Java side in an embedded JVM (one
# JVM per process, so one executable each).
set(GAME_APP_DESKTOP_SOURCES play/PlayFixture.cpp app/DesktopPlayTest.cpp)
bp_add_game_test(game_app_tests SOURCES app/GameApplicationTest.cpp ${GAME_APP_DESKTOP_SOURCES} DEPENDS assets)

# The entry point makes the process's one application, so it has a process of its own.
bp_add_game_test(game_app_entry_tests SOURCES app/AppEntryTest.cpp)

bp_add_game_test(game_app_jvm_tests JVM SOURCES app/GameApplicationJavaTest.cpp ${GAME_APP_DESKTOP_SOURCES}
                 DEPENDS assets)

# The Java side's hand-made time stamps against the date formatter, in a JVM of their own.
add_jar(bp_test_log_stamp_check
  SOURCES app/java/stamps/org/blockpuzzle/LogStampCheck.java
  INCLUDE_JARS blockpuzzle-java
  OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/app/java
  OUTPUT_NAME log-stamp-check)
add_test(NAME JavaLogStamps.ReadAsTheDateFormatterWritesThemInEveryTimeZone
  COMMAND ${Java_JAVA_EXECUTABLE} -cp "${BP_JAVA_CLASSES_JAR}:${CMAKE_CURRENT_BINARY_DIR}/app/java/log-stamp-check.jar"
    org.blockpuzzle.LogStampCheck)
