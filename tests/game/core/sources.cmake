# Tests of the puzzle core: board, cells, pieces, tray, fit, clearing, barriers and erasers.
add_executable(game_core_tests
  core/SquareCatalogueTest.cpp
  core/SquareTest.cpp
  core/CellTest.cpp
  core/ContentViewTest.cpp
  core/FitTest.cpp
  core/LineClearingTest.cpp
  core/BarrierTest.cpp
  core/EraserTest.cpp
  core/SquareSourceBarTest.cpp
  core/BoardInvariantTest.cpp
)
target_include_directories(game_core_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/core)
target_link_libraries(game_core_tests PRIVATE game GTest::gtest_main)
gtest_discover_tests(game_core_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES)

# The board's rules alone: no engine and no host.
add_executable(board_model_tests core/BoardModelTest.cpp core/GameOverEquivalenceTest.cpp core/MoveChooserTest.cpp)
target_link_libraries(board_model_tests PRIVATE board_model GTest::gtest_main)
gtest_discover_tests(board_model_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES)
