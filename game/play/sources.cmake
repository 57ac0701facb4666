# Sources of game/play (paths relative to game/).
list(APPEND GAME_SOURCES
)
