# Sources of engine/io (paths relative to engine/).
list(APPEND ENGINE_SOURCES
)
