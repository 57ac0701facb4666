# Tests of engine/scene (paths relative to tests/engine/).
list(APPEND ENGINE_TEST_SOURCES
  scene/NodeDrawOrderTest.cpp
  scene/NodeDrawingTest.cpp
  scene/NodeLifecycleTest.cpp
  scene/NodePoolTest.cpp
  scene/NodeTransformTest.cpp
  scene/NodeTreeTest.cpp
  scene/ParticleSystemTest.cpp
  scene/SpriteTest.cpp
)
