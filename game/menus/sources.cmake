# Sources of game/menus (paths relative to game/).
list(APPEND GAME_SOURCES
  menus/HelloWorld.cpp
  menus/SettingLayer.cpp
  menus/AlertView.cpp
  menus/StatisticsLayer.cpp
)
