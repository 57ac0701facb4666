# Tests of the main menu, the settings layer, the confirmation dialog and leaving a game, on the
# headless host with the real Java side in an embedded JVM, again with no Java side reachable, and
# with a Java side that has no localised texts.
set(GAME_MENUS_FIXTURE
  menus/MenuFixture.cpp
  play/PlayFixture.cpp
)
set(GAME_MENUS_TEST_SOURCES
  ${GAME_MENUS_FIXTURE}
  menus/HelloWorldTest.cpp
  menus/MenuBackKeyTest.cpp
  menus/SettingLayerTest.cpp
  menus/AlertViewTest.cpp
  menus/LeavingGameTest.cpp
)
bp_add_game_test(game_menus_jvm_tests JVM SOURCES ${GAME_MENUS_TEST_SOURCES} menus/ChineseTextsTest.cpp
                 DEPENDS assets)
bp_add_game_test(game_menus_tests SOURCES ${GAME_MENUS_TEST_SOURCES} DEPENDS assets)

# An activity class of the same name that reports Chinese and has no texts, in a jar of its own.
add_jar(bp_test_notexts_activity
  SOURCES menus/java/notexts/org/blockpuzzle/AppActivity.java
  OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/menus/java
  OUTPUT_NAME notexts-activity)
bp_add_game_test(game_menus_jvm_notexts_tests JVM
  SOURCES ${GAME_MENUS_FIXTURE} menus/NoLocalisedTextsTest.cpp
  CLASS_PATH ${CMAKE_CURRENT_BINARY_DIR}/menus/java/notexts-activity.jar
  DEPENDS bp_test_notexts_activity assets)
