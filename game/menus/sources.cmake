# Sources of game/menus (paths relative to game/).
list(APPEND GAME_SOURCES
)
