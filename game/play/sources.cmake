# Sources of game/play (paths relative to game/).
list(APPEND GAME_SOURCES
  play/GameViewScene.cpp
  play/GameOverScene.cpp
  play/ScoreSharePicture.cpp
  play/PauseScene.cpp
  play/BackKeyWindow.cpp
  play/DropRules.cpp
  play/LandingPreview.cpp
  play/PlayerAids.cpp
  play/GameInProgress.cpp
  play/GameStatistics.cpp
  play/HelpLayer.cpp
  play/PlayFeatures.cpp
  play/SavedGame.cpp
)
