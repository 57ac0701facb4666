# Sources of game/core (paths relative to game/).
list(APPEND GAME_SOURCES
  core/Cell.cpp
  core/ContentView.cpp
  core/Square.cpp
  core/SquareCatalogue.cpp
  core/SquareSourceBar.cpp
)
