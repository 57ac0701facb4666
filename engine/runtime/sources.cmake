# Sources of engine/runtime (paths relative to engine/).
list(APPEND ENGINE_SOURCES
)
