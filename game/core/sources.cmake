# Sources of game/core (paths relative to game/). The piece catalogue, the board model and the
# move chooser are the board's rules with no engine in them: a library of their own that the
# game, the runner's bot and the benchmarks link.
list(APPEND BOARD_MODEL_SOURCES
  core/BoardModel.cpp
  core/SquareCatalogue.cpp
  core/MoveChooser.cpp
)
list(APPEND GAME_SOURCES
  core/Cell.cpp
  core/ContentView.cpp
  core/Square.cpp
  core/SquareSourceBar.cpp
)
