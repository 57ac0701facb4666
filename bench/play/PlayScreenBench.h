// Shared set-up of the play-screen benchmarks: a Normal phone play screen on a headless host.
#pragma once

#include <memory>

#include "common/GameCommon.h"
#include "engine/host/HeadlessHost.h"
#include "engine/io/FileUtils.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/GLView.h"
#include "engine/scene/Scene.h"
#include "play/GameViewScene.h"

namespace benchplay {

// Makes the host (drawing or not), runs a Normal play screen at 1080 x 1920 and lets its tray
// slide in; answers the play screen's layer, owned by the running scene.
inline GameViewScene* startPlayScreen(std::unique_ptr<engine::HeadlessHost>& host, bool drawing = false) {
    engine::HeadlessHost::Options options;
    options.drawing = drawing;
    host = std::make_unique<engine::HeadlessHost>(options);
    host->makeGLView(1080, 1920);
    engine::Director* director = engine::Director::getInstance();
    director->getOpenGLView()->setDesignResolutionSize(1080, 1920, engine::ResolutionPolicy::FIXED_WIDTH);
    director->setAnimationInterval(1.0 / 40);
    engine::FileUtils::getInstance().setSearchPaths({"res/phone/", "res", "res/common", "en_lproj"});
    GameCommon::getInstance()->setBackgroundFlag(false);
    GameCommon::getInstance()->setGameType(0);
    engine::Scene* scene = GameViewScene::createScene();
    auto* play = dynamic_cast<GameViewScene*>(scene->getChildByTag(GameViewScene::kLayerTag));
    director->runWithScene(scene);
    host->advance(0.25);
    return play;
}

}  // namespace benchplay
