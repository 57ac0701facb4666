# Sources of engine/host (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  host/HeadlessHost.cpp
  host/DesktopHost.cpp
)
