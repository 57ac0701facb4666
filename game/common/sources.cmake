# Sources of game/common (paths relative to game/): the services every screen uses.
list(APPEND GAME_SOURCES
  common/FeatureText.cpp
  common/GameCommon.cpp
  common/JNIUtils.cpp
  common/LayerListeners.cpp
  common/LayoutChild.cpp
  common/PlatformUtils.cpp
)
