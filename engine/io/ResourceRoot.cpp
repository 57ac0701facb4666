// Finding the resource tree from the environment or from where the running code lives.
#include "engine/io/ResourceRoot.h"

#include <dlfcn.h>
#include <sys/stat.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <climits>
#include <cstdlib>

namespace engine {

namespace {

bool holdsResourceTree(const std::string& folder) {
    struct stat st {};
    return ::stat((folder + "/manifest.json").c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

#ifdef __EMSCRIPTEN__
// clang-format off
// A WebAssembly program has no file of its own: run by node, its script is the program file
// (a page's host names its resource tree itself). 0 when there is no such script.
EM_JS(int, nodeScriptPath, (char* out, int size), {
    if (typeof process === "undefined" || !process.argv || !process.argv[1]) return 0;
    stringToUTF8(process.argv[1], out, size);
    return 1;
});
// clang-format on
#endif

// The file this very function was loaded from, with its links resolved: the shared library when
// it is linked into one, else the program. Empty when the system cannot tell.
std::string loadedFromFile() {
#ifdef __EMSCRIPTEN__
    char script[PATH_MAX];
    char resolved[PATH_MAX];
    if (!nodeScriptPath(script, PATH_MAX) || ::realpath(script, resolved) == nullptr) return "";
    return resolved;
#else
    Dl_info info{};
    std::string file;
    if (::dladdr(reinterpret_cast<void*>(&loadedFromFile), &info) != 0 && info.dli_fname != nullptr) {
        file = info.dli_fname;
    }
    // The program itself may be named as it was typed (or not at all).
    if (file.find('/') == std::string::npos) file = "/proc/self/exe";
    char resolved[PATH_MAX];
    if (::realpath(file.c_str(), resolved) == nullptr) return "";
    return resolved;
#endif
}

}  // namespace

std::string resourceRootBeside(const std::string& programFile) {
    if (programFile.empty()) return "";
    std::string folder = parentOf(programFile);
    while (true) {
        const std::string base = folder == "/" ? "" : folder;
        if (holdsResourceTree(base + "/share/blockpuzzle")) return base + "/share/blockpuzzle";
        if (holdsResourceTree(base + "/resources")) return base + "/resources";
        if (folder == "/" || folder == ".") return "";
        folder = parentOf(folder);
    }
}

std::string defaultResourceRoot() {
    const char* named = std::getenv(kResourceRootVariable);
    if (named != nullptr && named[0] != '\0') return named;
    return resourceRootBeside(loadedFromFile());
}

}  // namespace engine
