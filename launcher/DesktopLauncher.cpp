// The desktop launcher: the options of the Java side's main, the run in a desktop window, and
// the native methods that start and stop that run.
#include "launcher/DesktopLauncher.h"

#include <sys/stat.h>

#include <SDL.h>
#include <CLI/CLI.hpp>

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/AppEntry.h"
#include "app/DesktopPlay.h"
#include "app/GameApplication.h"
#include "common/JNIUtils.h"
#include "engine/base/Log.h"
#include "engine/host/WindowState.h"
#include "engine/io/FileUtils.h"
#include "play/PlayFeatures.h"
#include "play/PlayerAids.h"

namespace {

// Carries a start from the Java side to a finished run: it converts the Java arguments, reads them
// into window options, checks what the game needs, starts the game and then hands control to the
// desktop host, whose result becomes the exit status. The command line is settled first, so help,
// version and refusals end the run before the resources, the data folder or a window are touched.
// The resource check and the folder lock come next, and the aids are set before the entry point
// runs. The quit and notice natives reach the host through its static methods, so they need no
// host object from here.
bool parseFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    // strtof reports overflow through errno and does not clear it on success, so an old error has
    // to be wiped before the call.
    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // The whole text must be used up: "2s" stops at the 's' and is refused. The output keeps its
    // old value on failure.
    if (errno != 0 || end != text.c_str() + text.size()) return false;
    out = value;
    return true;
}

// Splits at the first 'x', so "540x960" gives 540 and 960, while in "1x2x3" the second part "2x3"
// is no number and fails. Both outputs are written together at the end, so a refused text changes
// neither.
bool parseFrame(const std::string& text, float& width, float& height) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    float w = 0, h = 0;
    if (!parseFloat(text.substr(0, x), w) || !parseFloat(text.substr(x + 1), h)) return false;
    // Written as a negated range because strtof accepts "nan", for which each comparison is false;
    // this form refuses it, and infinity fails the upper bound.
    if (!(w >= 1 && h >= 1 && w <= 16384 && h <= 16384)) return false;
    width = w;
    height = h;
    return true;
}

jint JNICALL nativeRun(JNIEnv* env, jclass, jobjectArray javaArgs) {
    std::vector<std::string> args;
    const jsize count = javaArgs != nullptr ? env->GetArrayLength(javaArgs) : 0;
    for (jsize i = 0; i < count; ++i) {
        jobject element = env->GetObjectArrayElement(javaArgs, i);
        if (env->ExceptionCheck()) {
            // Most JNI calls are not allowed while an exception is pending, so it is cleared
            // before the run goes on.
            env->ExceptionClear();
            break;
        }
        args.push_back(JNIUtils::toStdString(env, static_cast<jstring>(element)));
        // Local references otherwise last until the native method returns, which here is the end
        // of the whole game.
        if (element != nullptr) env->DeleteLocalRef(element);
    }
    return DesktopLauncher::run(args);
}

void JNICALL nativeRequestQuit(JNIEnv*, jclass) { engine::DesktopHost::requestQuit(); }

void JNICALL nativeNotice(JNIEnv* env, jclass, jstring text, jdouble seconds) {
    engine::DesktopHost::showNotice(JNIUtils::toStdString(env, text), seconds);
}

}  // namespace

bool DesktopLauncher::registerNatives(JNIEnv* env) {
    // Each signature must match the Java declaration exactly: the first takes a String array and
    // returns an int, the last takes a String and a double and returns nothing.
    return JNIUtils::registerNatives(
        env, {{"nativeRun", "([Ljava/lang/String;)I", reinterpret_cast<void*>(&nativeRun)},
              {"nativeRequestQuit", "()V", reinterpret_cast<void*>(&nativeRequestQuit)},
              {"nativeNotice", "(Ljava/lang/String;D)V", reinterpret_cast<void*>(&nativeNotice)}});
}

DesktopLauncher::CommandLine DesktopLauncher::readCommandLine(const std::vector<std::string>& args,
                                                              engine::DesktopHost::Options& options) {
    // The options in the README's order, each said in one line; CLI11 checks the names and that
    // each value is there, the forms of the values are checked below.
    CLI::App app{"Block puzzle: drop pieces on a 10 x 10 board; full rows and columns clear.", "blockpuzzle"};
    app.get_formatter()->column_width(34);
    app.set_help_flag("-h,--help", "prints these options and exits");
    app.set_version_flag("--version", std::string("blockpuzzle ") + BP_VERSION, "prints the version and exits");
    // These options are first taken as text so that their form can be checked after parsing; an
    // empty text counts as not given and leaves the default. The parser holds references to these
    // variables, so they must live until parse has returned.
    std::string frame, size, after, language;
    bool classic = false;
    app.add_option("--frame", frame, "the device frame in pixels (default 540x960); 3:4 is a tablet")->type_name("WxH");
    app.add_option("--size", size, "the window's first size in points (default: the last, else fitted)")
        ->type_name("WxH");
    // This flag, the drawing flag and the screenshot path are bound straight to the caller's
    // options, so those may already have changed when the line is refused; callers look at the
    // action first.
    app.add_flag("--fullscreen", options.fullscreen, "opens full screen");
    app.add_flag("--software-drawing", options.softwareDrawing, "draws with our rasteriser, not the graphics card");
    // Declared so that the parser accepts the option and lists it in the help; its value is not
    // used here. The classic flag is likewise only declared here, and wantsClassicPlay looks for
    // it in the arguments itself.
    app.add_option("--lang", language, "English, Simplified or Traditional Chinese (default: the system's)")
        ->type_name("0|1|2");
    app.add_flag(kClassicOption, classic, "the play screen without the player aids");
    app.add_option("--screenshot", options.screenshotPath, "saves the window as a PNG after a while and quits")
        ->type_name("FILE");
    app.add_option("--screenshot-after", after, "seconds before the screenshot (default 2)")->type_name("SECONDS");
    std::string resources;
    app.add_option("--resources", resources, "another resource tree")->type_name("DIR");

    CommandLine line;
    // Fills the shared result and returns a copy of it, so that each failure can be a single
    // return.
    const auto refuse = [&line](const std::string& what) {
        line.action = CommandLine::Action::Refuse;
        line.text = "blockpuzzle: " + what + "\nTry 'blockpuzzle --help' for the options.\n";
        return line;
    };
    try {
        // CLI11 takes the arguments last first.
        app.parse(std::vector<std::string>(args.rbegin(), args.rend()));
    } catch (const CLI::CallForHelp&) {
        line.action = CommandLine::Action::ShowHelp;
        line.text = app.help();
        return line;
    } catch (const CLI::CallForVersion& version) {
        line.action = CommandLine::Action::ShowVersion;
        line.text = std::string(version.what()) + "\n";
        return line;
    } catch (const CLI::ParseError& wrong) {
        return refuse(wrong.what());
    }
    if (!frame.empty() && !parseFrame(frame, options.frameWidth, options.frameHeight)) {
        return refuse("--frame " + frame + " is not WIDTHxHEIGHT in pixels");
    }
    if (!size.empty()) {
        float w = 0, h = 0;
        if (!parseFrame(size, w, h)) return refuse("--size " + size + " is not WIDTHxHEIGHT in points");
        // Window sizes are whole points, so a fraction is dropped: "800.9x600" opens at 800 by
        // 600. The range checked by parseFrame keeps the values well inside an int.
        options.windowWidth = static_cast<int>(w);
        options.windowHeight = static_cast<int>(h);
    }
    if (!after.empty()) {
        float seconds = 0;
        // The negated range also turns away "nan", as in parseFrame. Zero is accepted.
        if (!parseFloat(after, seconds) || !(seconds >= 0 && seconds <= 3600)) {
            return refuse("--screenshot-after " + after + " is not a number of seconds from 0 to 3600");
        }
        options.screenshotAfterSeconds = seconds;
    }
    if (!resources.empty()) options.resourceRoot = absoluteFolder(resources);
    return line;
}

bool DesktopLauncher::wantsClassicPlay(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == kClassicOption) return true;
    }
    return false;
}

std::string DesktopLauncher::absoluteFolder(const std::string& folder) {
    // An empty name stays empty, which run takes as no folder given.
    if (folder.empty() || folder.front() == '/') return folder;
    // With a null buffer getcwd allocates the text itself, so it must be freed once joined. If the
    // working folder cannot be read, the name stays relative.
    char* here = ::getcwd(nullptr, 0);
    if (!here) return folder;
    std::string absolute = engine::FileUtils::join(here, folder);
    std::free(here);
    return absolute;
}

bool DesktopLauncher::holdsFirstLayout(const std::string& root) {
    // Both device classes are tried as well as the shared folders, and one hit is enough, so this
    // does not show that the layout exists for the device class that will run.
    for (const std::string folder :
         {GameApplication::deviceClassFolder(false), GameApplication::deviceClassFolder(true), "res", "res/common"}) {
        struct stat st {};
        const std::string layout = engine::FileUtils::join(engine::FileUtils::join(root, folder), kFirstLayout);
        // A folder with the layout's name does not count, while a symbolic link to a regular file
        // does, because stat follows links.
        if (::stat(layout.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return true;
    }
    return false;
}

std::string DesktopLauncher::takeDataFolder(std::shared_ptr<engine::FolderLock>& lock) {
    const std::string& folder = engine::FileUtils::getInstance().getWritablePath();
    engine::FolderLock::State state = engine::FolderLock::State::Unavailable;
    lock = engine::FolderLock::take(folder, state);
    // Only a lock held elsewhere stops the run; when locking is unavailable the message is empty
    // too and the game starts without that protection.
    if (state != engine::FolderLock::State::TakenElsewhere) return {};
    return "Block puzzle is already running on this data folder (" + folder +
           "); switch to the window that is open, or close it first.";
}

engine::DesktopHost::Options DesktopLauncher::windowOptions(const std::vector<std::string>& args, CommandLine& line) {
    engine::DesktopHost::Options options;
    options.title = "Block puzzle";
    options.iconFile = "icon.png";
    options.keyboardBoard = std::make_shared<DesktopPlay>();
    options.askBeforeClosing = &DesktopPlay::askBeforeClosing;
    // The command line is read last so that it is applied on top of the values set above.
    line = readCommandLine(args, options);
    return options;
}

void DesktopLauncher::startGame(const std::vector<std::string>& args) {
    // Both defaults must be set before the application starts, because play screens take up the
    // aids' default when they are made.
    PlayerAids::setOnByDefault(!wantsClassicPlay(args));
    PlayFeatures::setOn(!wantsClassicPlay(args));
    AppEntry::startApplication();
}

int DesktopLauncher::run(const std::vector<std::string>& args) {
    CommandLine line;
    engine::DesktopHost::Options options = windowOptions(args, line);
    if (line.action != CommandLine::Action::Run) {
        // A refusal goes to standard error, and the help and version texts to standard output,
        // where they can be piped.
        std::fputs(line.text.c_str(), line.action == CommandLine::Action::Refuse ? stderr : stdout);
        std::fflush(nullptr);
        return line.exitStatus();
    }
    // The player's window comes back as it was left; a scripted run (a screenshot) neither takes
    // that up nor keeps its own.
    if (options.screenshotPath.empty()) options.windowStateFile = engine::WindowStateFile::defaultPath();
    // The same root that the game will use is checked, whether it was named on the command line or
    // is the built-in one.
    const std::string root =
        options.resourceRoot.empty() ? engine::FileUtils::getInstance().getResourceRoot() : options.resourceRoot;
    if (!holdsFirstLayout(root)) {
        std::fprintf(stderr,
                     "Block puzzle cannot start: no %s under the resources at %s (--resources DIR names them)\n",
                     kFirstLayout, root.c_str());
        return 1;
    }
    // Two copies on one data folder would undo each other's scores: the second one stops here.
    std::shared_ptr<engine::FolderLock> dataFolder;
    if (const std::string refusal = takeDataFolder(dataFolder); !refusal.empty()) {
        std::fprintf(stderr, "%s\n", refusal.c_str());
        // SDL allows this box before its own initialisation and without a parent window, so it can
        // be shown although no host exists yet.
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, options.title.c_str(), refusal.c_str(), nullptr);
        return kAlreadyRunning;
    }
    // A player at a desktop window gets the aids unless they asked for the classic screen.
    startGame(args);
    engine::DesktopHost host(options);
    return host.run();
}
