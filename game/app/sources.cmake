# Sources of game/app (paths relative to game/).
list(APPEND GAME_SOURCES
)
