# Sources of engine/ui (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  ui/Button.cpp
  ui/CheckBox.cpp
  ui/ImageView.cpp
  ui/LayoutLoader.cpp
  ui/Text.cpp
  ui/Widget.cpp
)
