# Tests of engine/action (paths relative to tests/engine/).
list(APPEND ENGINE_TEST_SOURCES
  action/ActionManagerTest.cpp
  action/CompositeActionTest.cpp
  action/IntervalActionTest.cpp
  action/TimelineTest.cpp
)
