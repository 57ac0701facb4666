# Sources of engine/ui (paths relative to engine/).
list(APPEND ENGINE_SOURCES
)
