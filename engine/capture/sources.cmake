# Sources of engine/capture: node trees drawn into pictures off screen (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  capture/RenderTexture.cpp
)
