# Sources of engine/io (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  io/DurableFile.cpp
  io/FileCalls.cpp
  io/FileUtils.cpp
  io/FolderLock.cpp
  io/ResourceRoot.cpp
  io/StoreFormat.cpp
  io/UserDefault.cpp
  io/LayoutReader.cpp
  io/ParticleDescription.cpp
)
