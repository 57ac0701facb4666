# Sources of engine/action (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  action/Action.cpp
  action/ActionManager.cpp
  action/Timeline.cpp
)
