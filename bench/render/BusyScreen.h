// A busy play screen for measuring and looking at the renderer: a full-screen background, a
// board of cells, tray pieces and buttons (about 250 textured nodes), three running particle
// emitters and a dozen texts, in a 1080 x 1920 design space. Pictures are made in memory; the
// particle description is written into `folder`, which becomes the resource root.
#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class Scene;
}

class BusyScreen {
public:
    static constexpr float kDesignWidth = 1080;
    static constexpr float kDesignHeight = 1920;

    // An autoreleased scene; its emitters have been run for a second so that they are full.
    static engine::Scene* build(const std::string& folder);
    // Advances the scene's emitters (a host that runs the scene does this itself).
    static void advanceParticles(engine::Scene* scene, float seconds);
};
