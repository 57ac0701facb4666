# Sources of engine/render/software: our rasteriser and the paths through SDL's own drawing (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  render/software/SoftwareRenderer.cpp
  render/software/SoftwareWindowRenderer.cpp
  render/software/SdlGeometryRenderer.cpp
)
