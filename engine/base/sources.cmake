# Sources of engine/base (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  base/Clock.cpp
  base/FreedMemory.cpp
  base/Geometry.cpp
  base/Log.cpp
  base/Random.cpp
  base/Ref.cpp
  base/Utf8.cpp
)
