# Sources of engine/host (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  host/EngineSession.cpp
  host/HeadlessHost.cpp
  host/WindowPlacement.cpp
  host/WindowState.cpp
  host/KeyboardCursor.cpp
  host/FocusRing.cpp
  host/HostOverlay.cpp
  host/WindowKeys.cpp
  host/WindowKeyboard.cpp
  host/WindowManagerCheck.cpp
  host/DesktopHost.cpp
)
# The browser page's host, only in the browser build.
if(EMSCRIPTEN)
  list(APPEND ENGINE_SOURCES host/WebHost.cpp)
endif()
