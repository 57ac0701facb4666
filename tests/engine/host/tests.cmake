list(APPEND ENGINE_TEST_SOURCES
  host/HeadlessHostTest.cpp
)
list(APPEND ENGINE_TEST_SOURCES
  host/KeyboardCursorTest.cpp
)
list(APPEND ENGINE_TEST_SOURCES
  host/SingleTouchTest.cpp
)
list(APPEND ENGINE_TEST_SOURCES
  host/DesktopHostTest.cpp
)
