# Tests of engine/runtime (paths relative to tests/engine/).
list(APPEND ENGINE_TEST_SOURCES
  runtime/ApplicationTest.cpp
  runtime/DirectorTest.cpp
  runtime/EventDispatcherTest.cpp
  runtime/EventTest.cpp
  runtime/GLViewTest.cpp
  runtime/NotificationCenterTest.cpp
  runtime/SchedulerTest.cpp
)
