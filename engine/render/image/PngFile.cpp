// PNG writing through SDL_image, into a side file renamed over the target.
#include "engine/render/image/PngFile.h"

#include <sys/stat.h>

#include <SDL.h>
#include <SDL_image.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

namespace {

// What stands at a path that no picture is written through (a link would carry the picture to
// the file it names, a FIFO would wait forever for a reader); null for a regular file or nothing.
const char* notAFile(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return nullptr;
    if (S_ISLNK(st.st_mode)) return "a symbolic link";
    if (S_ISDIR(st.st_mode)) return "a directory";
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    return "a special file";
}

// The side file, made afresh: a stale regular one is removed, anything else refused. Answers a
// stream to write to, or null with the reason.
std::FILE* openSideFile(const std::string& partial, std::string& why) {
    struct stat st {};
    if (::lstat(partial.c_str(), &st) == 0) {
        if (const char* what = notAFile(st)) {
            why = partial + " is " + what;
            return nullptr;
        }
        ::unlink(partial.c_str());
    }
    // Never through a link, never blocking on a FIFO that appears in between.
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = partial + ": " + std::strerror(errno);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        why = partial + ": " + std::strerror(errno);
        ::close(fd);
    }
    return file;
}

}  // namespace

bool writePngFile(const std::string& path, const std::uint8_t* rgba, int width, int height, const char* who) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("%s: cannot write %s: %s", who, path.c_str(), SDL_GetError());
        return false;
    }
    const std::string partial = path + ".part";
    std::string why;
    std::FILE* file = openSideFile(partial, why);
    if (!file) {
        SDL_FreeSurface(surface);
        log("%s: cannot write %s: %s", who, path.c_str(), why.c_str());
        return false;
    }
    // The stream is closed with the picture written (or not).
    SDL_RWops* out = SDL_RWFromFP(file, SDL_TRUE);
    const bool written = out && IMG_SavePNG_RW(surface, out, 1) == 0;
    if (!out) std::fclose(file);
    SDL_FreeSurface(surface);
    if (!written) {
        log("%s: cannot write %s: %s", who, path.c_str(), IMG_GetError());
        std::remove(partial.c_str());
        return false;
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        log("%s: cannot write %s: cannot move it into place", who, path.c_str());
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
