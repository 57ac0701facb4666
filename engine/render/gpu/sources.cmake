# Sources of engine/render/gpu: drawing on the graphics card (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  render/gpu/UploadBudget.cpp
  render/gpu/UploadPixels.cpp
  render/gpu/GpuAtlas.cpp
  render/gpu/UploadScheduler.cpp
  render/gpu/OpaqueInside.cpp
  render/gpu/HiddenParts.cpp
  render/gpu/QuadBatch.cpp
  render/gpu/DirtyRects.cpp
  render/gpu/PartialPresent.cpp
  render/gpu/FramePresenter.cpp
  render/gpu/VeiledLayers.cpp
  render/gpu/GpuRenderer.cpp
)
