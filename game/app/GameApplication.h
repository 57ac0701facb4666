// The one application object: start-up, going to the background and returning, and the
// language-change detection that rebuilds the resource search order.
#pragma once

#include "engine/runtime/Application.h"

// Exactly one instance per process (the library entry point makes it; the engine's base class
// registers it on construction). No data of its own: what must survive lives in GameCommon and
// the key-value store.
class GameApplication : public engine::Application {
public:
    GameApplication() = default;
    ~GameApplication() override;

    // The start-up sequence: view, design resolution and search order by device class and
    // language, sounds, 40 frames per second, the first scene, music, command 4113. Always true.
    bool applicationDidFinishLaunching() override;
    // Stops the main loop and sets the background flag; sound is left alone.
    void applicationDidEnterBackground() override;
    // Restarts the main loop, sends 4113, detects a language change (search order rebuilt with
    // the language folder first, "languageHasChanged" posted), stores the language code, clears
    // the background flag and lets a game on screen finish an interrupted drag.
    void applicationWillEnterForeground() override;
    // Red, green, blue, alpha 8 bits, depth 24, stencil 8.
    void initGLContextAttrs() override;

    // The resource folder of a language code: "zh-Hans_lproj" for 1, "zh-Hant_lproj" for 2,
    // "en_lproj" for every other code (-1, the Java side unreachable, included).
    static const char* languageFolder(int languageCode);
    // The device-class folder: "res/pad" for a tablet, "res/phone/" for a phone.
    static const char* deviceClassFolder(bool tablet);

    // The tag the play screen's layer carries inside its scene.
    static constexpr int kGameViewTag = 4527;
};
