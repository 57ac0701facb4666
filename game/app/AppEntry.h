// The library's entry point and the native methods of the Java side's activity class.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

#include "engine/host/DesktopHost.h"

class GameApplication;

// Static operations only. The entry point makes the process's one GameApplication; the
// native methods are registered on the activity class (found by its class path, the build
// setting) by JNI_OnLoad, or by a host that embeds a JVM.
class AppEntry {
public:
    // The library entry point: one system log line under the tag "main", then the one
    // GameApplication, kept until the process ends. A second call makes no second instance.
    static GameApplication* startApplication();
    // Ends the process's application as a phone ends the process: the next startApplication
    // starts afresh, with its line. For a host that runs the app several times in one process.
    static void stopApplication();

    // Registers nativeRun and nativeWritablePath on the activity class. A class or a method
    // that is missing is logged and skipped, and no exception is left pending. True when both
    // were registered.
    static bool registerNatives(JNIEnv* env);

    // Reads the desktop options (--frame WxH, --screenshot FILE, --screenshot-after SECONDS,
    // --resources DIR); --lang and its value belong to the Java side and --classic to the game,
    // and are skipped. A bad or unknown option is logged and ignored. False when any option was
    // bad.
    static bool parseDesktopOptions(const std::vector<std::string>& args, engine::DesktopHost::Options& options);

    // True when the options ask for the play screen without the player aids (--classic).
    static bool wantsClassicPlay(const std::vector<std::string>& args);
    static constexpr const char* kClassicOption = "--classic";

    // What the Java side's main runs: the entry point, then the game in a desktop window until
    // it ends, with the player aids on unless --classic is given. Answers the process exit
    // status.
    static int runDesktop(const std::vector<std::string>& args);
};
