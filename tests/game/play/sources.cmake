# Tests of the play screen, the pause and game-over layers, the back key's window and the score
# picture, on the headless host with the real Java side in an embedded JVM, and again with no Java
# side reachable.
set(GAME_PLAY_TEST_SOURCES
  play/PlayFixture.cpp
  menus/MenuFixture.cpp
  play/BackKeyWindowTest.cpp
  play/PauseSceneTest.cpp
  play/PlayScreenSetUpTest.cpp
  play/DragAndDropTest.cpp
  play/ScoringTest.cpp
  play/GameEndTest.cpp
  play/GameOverSceneTest.cpp
  play/ScoreSharePictureTest.cpp
)
bp_add_game_test(game_play_jvm_tests JVM SOURCES ${GAME_PLAY_TEST_SOURCES} DEPENDS assets)
bp_add_game_test(game_play_tests SOURCES ${GAME_PLAY_TEST_SOURCES} DEPENDS assets)

# The player aids and the forgiving edges never reach the Java side: one run without a JVM.
bp_add_game_test(game_play_aids_tests SOURCES play/PlayFixture.cpp play/PlayerAidsTest.cpp play/ForgivingEdgesTest.cpp DEPENDS assets)
