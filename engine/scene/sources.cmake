# Sources of engine/scene (paths relative to engine/).
list(APPEND ENGINE_SOURCES
)
