// Starts the process's one embedded JVM with the Java side on its class path, hands it to the
// game's JNI layer, and drives the Java side's test switches (call recording, forced language).
#pragma once

#include <jni.h>
#include <jvmti.h>

#include <string>
#include <vector>

namespace jvmhost {

// One JVM per process (the JVM cannot be made twice): start() makes it on the first call and
// answers the same host afterwards. Every operation runs on the calling thread, attaching it
// when needed; none leaves a Java exception pending or a local reference behind.
class JvmHost {
public:
    struct Options {
        // Jars or folders, ':'-separated; empty: the built Java side (blockpuzzle-java.jar).
        std::string classPath;
        // Runs the JVM with -Xcheck:jni; its warnings land in the console output.
        bool checkJni = false;
        // Copies the JVM's own console output (warnings, stack prints) to standard error too.
        bool echoConsole = true;
        // Maps the built Java side's class-data-sharing archive when the class path is the built
        // jar and the archive is there (a JVM that finds it does not match ignores it).
        bool classArchive = true;
        // More -X / -D options.
        std::vector<std::string> extraOptions;
    };

    // Makes the JVM (Java side quiet, no picture viewer, English locale, small heap), registers
    // the activity's native methods and connects the game's JNI layer to it. Null, with a line
    // on standard error, when the JVM cannot be made. Later calls ignore their options.
    static JvmHost* start(const Options& options);
    static JvmHost* start();
    // The running host, or null.
    static JvmHost* current();
    // The class path the built Java side lives at.
    static std::string defaultClassPath();
    // The class-data-sharing archive made with the built jar.
    static std::string defaultClassArchive();

    JavaVM* vm() const { return vm_; }
    // The calling thread's env (attached on demand).
    JNIEnv* env() const;

    // Hands the JVM to the game's JNI layer, or takes it away (the Java side becomes
    // unreachable to the game while the JVM lives on).
    void connectGame();
    void disconnectGame();

    // Whether the JVM's own console output is copied to standard error as it comes.
    void setEchoConsole(bool echo);
    // What the JVM itself printed since the last take (-Xcheck:jni warnings among it).
    std::string takeConsoleOutput();
    // The number of live JNI local references of the calling thread (all its frames), counted
    // through the JVM tool interface; -1 when the JVM runs without -Xcheck:jni or the count
    // cannot be had. Leaves the references and the console output as it found them.
    long liveLocalReferences();
    // True (and the exception cleared) when a Java exception is pending on this thread.
    bool clearPendingException();

    // ---- the Java side's test switches (static methods of the activity class) -------------
    // Each answers false when the activity class lacks the switch.
    bool setRecording(bool on);
    // Calls recorded since the last take, e.g. "onJniCall 4113", "logEvent turn on effects".
    std::vector<std::string> takeRecordedCalls();
    bool forceLanguage(int code);
    bool clearForcedLanguage();
    bool setShareFolder(const std::string& folder);
    // Makes a method of the activity class misbehave from its next call on: "throw" (it throws
    // after recording the call), "null" (getLocalizationString and getActivity answer null),
    // "missing" (no JNI look-up finds it), "ok" (as built). False when it cannot be done.
    bool setFault(const std::string& method, const std::string& fault);
    // Every method as built again.
    bool clearFaults();

    // Any static void method of the activity class taking nothing, an int or a string.
    bool callStatic(const std::string& name);
    bool callStatic(const std::string& name, int value);
    bool callStatic(const std::string& name, const std::string& value);

private:
    JvmHost() = default;
    JavaVM* vm_ = nullptr;
    jvmtiEnv* jvmti_ = nullptr;  // made at the first count
    bool checkJni_ = false;
};

}  // namespace jvmhost
