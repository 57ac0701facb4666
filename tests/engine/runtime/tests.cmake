list(APPEND ENGINE_TEST_SOURCES
  runtime/ApplicationTest.cpp
  runtime/DirectorTest.cpp
  runtime/GLViewTest.cpp
  runtime/SchedulerTest.cpp
)
