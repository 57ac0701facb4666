# Tests of engine/ui, with the fixture other engine tests share (paths relative to tests/engine/).
list(APPEND ENGINE_TEST_SOURCES
  ui/UiTestSupport.cpp
  ui/ButtonTest.cpp
  ui/CheckBoxTest.cpp
  ui/ImageViewTest.cpp
  ui/LayoutLoaderTest.cpp
  ui/TextTest.cpp
  ui/WidgetDrawingTest.cpp
  ui/WidgetTest.cpp
)
