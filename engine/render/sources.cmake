# Sources of engine/render: the Renderer interface, the draw list, the window frame (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  render/UploadHolder.cpp
  render/WindowFrame.cpp
  render/Renderer.cpp
)
