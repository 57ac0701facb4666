// The C library's calls behind the store's table of file calls.
#include "engine/io/FileCalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace engine {

// Hands out one constant table, built on the first call and shared by later ones, whose
// captureless lambdas convert to plain function pointers and pass arguments, results and errno
// straight through, so retrying after EINTR or a short write is left to the caller.
const FileCalls& FileCalls::system() {
    static const FileCalls calls = {
        [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
        [](int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, size); },
        [](int fd, struct stat* st) { return ::fstat(fd, st); },
        [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); },
        [](int fd, const void* data, std::size_t size, off_t offset) { return ::pwrite(fd, data, size, offset); },
        [](int fd) { return ::fdatasync(fd); },
        [](int fd) { return ::fsync(fd); },
        [](const char* from, const char* to) { return ::rename(from, to); },
    };
    return calls;
}

}  // namespace engine
