# Sources of engine/runtime (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  runtime/Application.cpp
  runtime/Director.cpp
  runtime/GLView.cpp
  runtime/Scheduler.cpp
  runtime/Event.cpp
  runtime/EventDispatcher.cpp
  runtime/NotificationCenter.cpp
)
