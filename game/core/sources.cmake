# Sources of game/core (paths relative to game/).
list(APPEND GAME_SOURCES
)
