list(APPEND ENGINE_TEST_SOURCES
  scene/NodeDrawOrderTest.cpp
  scene/NodeLifecycleTest.cpp
  scene/NodeTransformTest.cpp
  scene/NodeTreeTest.cpp
  scene/SpriteTest.cpp
)
