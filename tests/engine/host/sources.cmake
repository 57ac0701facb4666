# Tests of engine/host (paths relative to tests/engine/).
list(APPEND ENGINE_TEST_SOURCES
  host/DesktopHostTest.cpp
  host/HeadlessHostTest.cpp
  host/KeyboardCursorTest.cpp
  host/FocusRingTest.cpp
  host/SingleTouchTest.cpp
  host/WindowKeyboardTest.cpp
)
