// The system calls through which the key-value store reaches its files, in one table, so that a
// test can stand a failing call in for any of them (an EINTR on open, an EIO on read, a full disk
// on write) and see what the store makes of it through its real code paths.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace engine {

struct FileCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*read)(int fd, void* buffer, std::size_t size);
    int (*fstat)(int fd, struct stat* st);
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    ssize_t (*pwrite)(int fd, const void* data, std::size_t size, off_t offset);
    int (*fdatasync)(int fd);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);

    // The C library's own calls.
    static const FileCalls& system();
};

}  // namespace engine
