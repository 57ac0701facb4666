// The desktop launcher: what the Java side's main runs (the library entry point, then the game
// in a desktop window until it ends), its options, and the native methods of that run.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

#include "engine/host/DesktopHost.h"

class DesktopLauncher {
public:
    // Reads the desktop options (--frame WxH, --size WxH, --fullscreen, --software-drawing,
    // --screenshot FILE, --screenshot-after SECONDS, --resources DIR); --lang and its value
    // belong to the Java side and --classic to the game, and are skipped. A bad or unknown
    // option is logged and ignored. False when any option was bad.
    static bool parseOptions(const std::vector<std::string>& args, engine::DesktopHost::Options& options);

    // True when the options ask for the play screen without the player aids (--classic).
    static bool wantsClassicPlay(const std::vector<std::string>& args);
    static constexpr const char* kClassicOption = "--classic";

    // The entry point, then the game in a desktop window until it ends, with the player aids on
    // unless --classic is given. Answers the process exit status.
    static int run(const std::vector<std::string>& args);

    // Registers nativeRun, nativeRequestQuit and nativeNotice on the activity class; a missing one
    // is logged and skipped. True when all were registered.
    static bool registerNatives(JNIEnv* env);
};
