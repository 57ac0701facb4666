// The desktop launcher: what the Java side's main runs (the library entry point, then the game
// in a desktop window until it ends), its options, and the native methods of that run.
#pragma once

#include <jni.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/host/DesktopHost.h"
#include "engine/io/FolderLock.h"

class DesktopLauncher {
public:
    // What a command line asks for: the game in its window, or only a text printed.
    struct CommandLine {
        enum class Action { Run, ShowHelp, ShowVersion, Refuse };
        Action action = Action::Run;
        // ShowHelp: every option, one line each; ShowVersion: "blockpuzzle X.Y.Z"; Refuse: one
        // line that names what was wrong, then the line that points to --help.
        std::string text;
        // The process's exit status when the game does not run: 0 for help and version, 2 for
        // a wrong command line.
        int exitStatus() const { return action == Action::Refuse ? 2 : 0; }
    };

    // Reads the desktop options (--frame WxH, --size WxH, --fullscreen, --software-drawing,
    // --screenshot FILE, --screenshot-after SECONDS, --resources DIR, made absolute) into `options`; --lang and
    // its value belong to the Java side and --classic to the game. An unknown option, a missing
    // value or a value out of its form refuses the command line.
    static CommandLine readCommandLine(const std::vector<std::string>& args, engine::DesktopHost::Options& options);

    // True when the options ask for the play screen without the player aids (--classic).
    static bool wantsClassicPlay(const std::vector<std::string>& args);
    static constexpr const char* kClassicOption = "--classic";

    // The window's options for these arguments: the game's title, icon, keyboard play and the
    // question on closing, then what the command line says (`line` tells what it asks for).
    static engine::DesktopHost::Options windowOptions(const std::vector<std::string>& args, CommandLine& line);
    // The player aids and features as the arguments ask (on unless --classic), then the entry
    // point.
    static void startGame(const std::vector<std::string>& args);

    // The entry point, then the game in a desktop window until it ends, with the player aids on
    // unless --classic is given. Answers the process exit status: 0 after printing the help or
    // the version, 2 for a wrong command line (both before any window), 1 when the resources hold
    // no first layout, kAlreadyRunning (on standard error and in a message box) when another copy
    // runs on the same data folder.
    static int run(const std::vector<std::string>& args);
    static constexpr int kAlreadyRunning = 2;
    static constexpr const char* kFirstLayout = "MainScene.json";

    // A folder given relative to the working folder, made absolute once (a name found under a
    // relative root would be looked up under it a second time).
    static std::string absoluteFolder(const std::string& folder);
    // True when the first layout lies in one of the game's folders under the resource root.
    static bool holdsFirstLayout(const std::string& root);
    // Takes the data folder's lock for this run (held in `lock`); the message for the player when
    // another process holds it, else empty.
    static std::string takeDataFolder(std::shared_ptr<engine::FolderLock>& lock);

    // Registers nativeRun, nativeRequestQuit and nativeNotice on the activity class; a missing one
    // is logged and skipped. True when all were registered.
    static bool registerNatives(JNIEnv* env);
};
