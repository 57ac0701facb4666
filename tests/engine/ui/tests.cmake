# Tests of the ui widgets, layouts, particles, events and notifications (paths relative to tests/engine/).
list(APPEND ENGINE_TEST_SOURCES
  ui/UiTestSupport.cpp
  ui/EventDispatcherTest.cpp
  ui/EventTest.cpp
  ui/NotificationCenterTest.cpp
  ui/WidgetTest.cpp
  ui/ButtonTest.cpp
  ui/CheckBoxTest.cpp
  ui/ImageViewTest.cpp
  ui/TextTest.cpp
  ui/ParticleSystemTest.cpp
  ui/LayoutLoaderTest.cpp
  ui/NodePoolTest.cpp
)
