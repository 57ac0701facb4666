# Sources of engine/base (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  base/Geometry.cpp
)
