list(APPEND ENGINE_TEST_SOURCES
  action/ActionManagerTest.cpp
  action/CompositeActionTest.cpp
  action/IntervalActionTest.cpp
)
