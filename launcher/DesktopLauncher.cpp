// The desktop launcher: the options of the Java side's main, the run in a desktop window, and
// the native methods that start and stop that run.
#include "launcher/DesktopLauncher.h"

#include <sys/stat.h>

#include <SDL.h>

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
#include "engine/io/FileUtils.h"
#include "play/PlayerAids.h"

namespace {

bool parseFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size()) return false;
    out = value;
    return true;
}

bool parseFrame(const std::string& text, float& width, float& height) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    float w = 0, h = 0;
    if (!parseFloat(text.substr(0, x), w) || !parseFloat(text.substr(x + 1), h)) return false;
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
            env->ExceptionClear();
            break;
        }
        args.push_back(JNIUtils::toStdString(env, static_cast<jstring>(element)));
        if (element != nullptr) env->DeleteLocalRef(element);
    }
    return DesktopLauncher::run(args);
}

void JNICALL nativeRequestQuit(JNIEnv*, jclass) { engine::DesktopHost::requestQuit(); }

void JNICALL nativeNotice(JNIEnv* env, jclass, jstring text) {
    engine::DesktopHost::showNotice(JNIUtils::toStdString(env, text));
}

}  // namespace

bool DesktopLauncher::registerNatives(JNIEnv* env) {
    return JNIUtils::registerNatives(
        env, {{"nativeRun", "([Ljava/lang/String;)I", reinterpret_cast<void*>(&nativeRun)},
              {"nativeRequestQuit", "()V", reinterpret_cast<void*>(&nativeRequestQuit)},
              {"nativeNotice", "(Ljava/lang/String;)V", reinterpret_cast<void*>(&nativeNotice)}});
}

bool DesktopLauncher::parseOptions(const std::vector<std::string>& args, engine::DesktopHost::Options& options) {
    bool allGood = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--lang") {
            if (hasValue) ++i;
        } else if (arg == kClassicOption) {
            // The game's own option, read by run: the window keeps nothing of it.
        } else if (arg == "--frame" && hasValue) {
            const std::string& value = args[++i];
            if (!parseFrame(value, options.frameWidth, options.frameHeight)) {
                engine::log("DesktopLauncher: --frame %s is not WIDTHxHEIGHT; the application decides", value.c_str());
                allGood = false;
            }
        } else if (arg == "--size" && hasValue) {
            const std::string& value = args[++i];
            float w = 0, h = 0;
            if (parseFrame(value, w, h)) {
                options.windowWidth = static_cast<int>(w);
                options.windowHeight = static_cast<int>(h);
            } else {
                engine::log("DesktopLauncher: --size %s is not WIDTHxHEIGHT; the window fits the screen",
                            value.c_str());
                allGood = false;
            }
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--software-drawing") {
            options.softwareDrawing = true;
        } else if (arg == "--screenshot" && hasValue) {
            options.screenshotPath = args[++i];
        } else if (arg == "--screenshot-after" && hasValue) {
            float seconds = 0;
            const std::string& value = args[++i];
            if (parseFloat(value, seconds) && seconds >= 0 && seconds <= 3600) {
                options.screenshotAfterSeconds = seconds;
            } else {
                engine::log("DesktopLauncher: --screenshot-after %s is not a number of seconds; ignored",
                            value.c_str());
                allGood = false;
            }
        } else if (arg == "--resources" && hasValue) {
            options.resourceRoot = absoluteFolder(args[++i]);
        } else {
            engine::log("DesktopLauncher: ignoring option %s", arg.c_str());
            allGood = false;
        }
    }
    return allGood;
}

bool DesktopLauncher::wantsClassicPlay(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == kClassicOption) return true;
    }
    return false;
}

std::string DesktopLauncher::absoluteFolder(const std::string& folder) {
    if (folder.empty() || folder.front() == '/') return folder;
    char* here = ::getcwd(nullptr, 0);
    if (!here) return folder;
    const std::string absolute = engine::FileUtils::join(here, folder);
    std::free(here);
    return absolute;
}

bool DesktopLauncher::holdsFirstLayout(const std::string& root) {
    for (const std::string folder :
         {GameApplication::deviceClassFolder(false), GameApplication::deviceClassFolder(true), "res", "res/common"}) {
        struct stat st {};
        const std::string layout = engine::FileUtils::join(engine::FileUtils::join(root, folder), kFirstLayout);
        if (::stat(layout.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return true;
    }
    return false;
}

std::string DesktopLauncher::takeDataFolder(std::shared_ptr<engine::FolderLock>& lock) {
    const std::string& folder = engine::FileUtils::getInstance().getWritablePath();
    engine::FolderLock::State state = engine::FolderLock::State::Unavailable;
    lock = engine::FolderLock::take(folder, state);
    if (state != engine::FolderLock::State::TakenElsewhere) return {};
    return "Block puzzle is already running on this data folder (" + folder +
           "); switch to the window that is open, or close it first.";
}

int DesktopLauncher::run(const std::vector<std::string>& args) {
    engine::DesktopHost::Options options;
    options.title = "Block puzzle";
    options.iconFile = "icon.png";
    options.keyboardBoard = std::make_shared<DesktopPlay>();
    options.askBeforeClosing = &DesktopPlay::askBeforeClosing;
    parseOptions(args, options);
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
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, options.title.c_str(), refusal.c_str(), nullptr);
        return kAlreadyRunning;
    }
    // A player at a desktop window gets the aids unless they asked for the classic screen.
    PlayerAids::setOnByDefault(!wantsClassicPlay(args));
    AppEntry::startApplication();
    engine::DesktopHost host(options);
    return host.run();
}
