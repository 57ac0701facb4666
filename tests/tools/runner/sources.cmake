# Unit tests of the headless runner's parts: the script parser, the aid commands, the bot's move
# chooser and the scene inspector (whole runs through the runner are in tests/e2e/).
bp_add_game_test(runner_tests
  SOURCES
    runner/AidCommandsTest.cpp
    runner/SceneInspectorTest.cpp
    runner/ScriptParserTest.cpp
  DEPENDS assets
  LIBRARIES runner_core)
