# Sources of engine/scene (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  scene/Layer.cpp
  scene/LayerColor.cpp
  scene/Node.cpp
  scene/Scene.cpp
  scene/Sprite.cpp
  scene/ParticleSystem.cpp
)
