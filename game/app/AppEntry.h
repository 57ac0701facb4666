// The library's entry point and the game's native method of the Java side's activity class.
#pragma once

#include <jni.h>

class GameApplication;

// Static operations only. The entry point makes the process's one GameApplication; the native
// method is registered on the activity class (found by its class path, the build setting) by
// JNI_OnLoad, or by a host that embeds a JVM. The desktop run lives in launcher/.
class AppEntry {
public:
    // The library entry point: one system log line under the tag "main", then the one
    // GameApplication, kept until the process ends. A second call makes no second instance.
    static GameApplication* startApplication();
    // Ends the process's application as a phone ends the process: the next startApplication
    // starts afresh, with its line. For a host that runs the app several times in one process.
    static void stopApplication();

    // Registers nativeWritablePath on the activity class. A missing class or method is logged
    // and skipped, and no exception is left pending. True when it was registered.
    static bool registerNatives(JNIEnv* env);
};
