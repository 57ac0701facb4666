# Sources of game/app (paths relative to game/).
list(APPEND GAME_SOURCES
  app/AppEntry.cpp
  app/DesktopPlay.cpp
  app/GameApplication.cpp
)
