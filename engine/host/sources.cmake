# Sources of engine/host (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  host/EngineSession.cpp
  host/HeadlessHost.cpp
  host/WindowPlacement.cpp
  host/KeyboardCursor.cpp
  host/HostOverlay.cpp
  host/DesktopHost.cpp
)
