// Faults stood in for the store's system calls: "the next N calls of open on a path ending in
// .tmp fail with EIO", "every pwrite fails with ENOSPC", and so on, through the store's own
// table of file calls. Installed for the life of the object.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "engine/io/FileCalls.h"
#include "engine/io/UserDefault.h"

namespace iotest {

enum class Call { Open, Read, Fstat, Write, Pwrite, Fdatasync, Fsync, Rename };

struct Fault {
    Fault(Call call, int error, int times = 1, std::string path = "", int shortBy = 0)
        : call(call), error(error), times(times), path(std::move(path)), shortBy(shortBy) {}
    Call call;
    int error;         // errno of the failing call
    int times;         // how many calls fail in a row; -1: every call from now on
    std::string path;  // Open, Rename: only paths ending so ("" any)
    int shortBy;       // Write, Pwrite: instead of failing, write this many bytes less (at least 1)
};

class StoreFaults {
public:
    explicit StoreFaults(std::vector<Fault> faults = {}) {
        plan() = std::move(faults);
        for (int k = 0; k < 8; ++k) counts()[k] = 0;
        engine::UserDefault::setFileCalls(faulty());
    }
    ~StoreFaults() {
        engine::UserDefault::setFileCalls(engine::FileCalls::system());
        plan().clear();
    }
    StoreFaults(const StoreFaults&) = delete;
    StoreFaults& operator=(const StoreFaults&) = delete;

    void set(std::vector<Fault> faults) { plan() = std::move(faults); }
    void clear() { plan().clear(); }
    // Calls of the kind made so far, failed or not.
    static int callsOf(Call call) { return counts()[static_cast<int>(call)]; }

private:
    static std::vector<Fault>& plan() {
        static std::vector<Fault> faults;
        return faults;
    }
    static bool endsWith(const char* path, const std::string& end) {
        const std::size_t n = std::strlen(path);
        return n >= end.size() && end.compare(0, end.size(), path + n - end.size()) == 0;
    }
    // The fault that takes this call, if any (one try of it used up).
    static int* counts() {
        static int byCall[8] = {};
        return byCall;
    }
    static const Fault* take(Call call, const char* path) {
        ++counts()[static_cast<int>(call)];
        for (Fault& fault : plan()) {
            if (fault.call != call || fault.times == 0) continue;
            if (path && !fault.path.empty() && !endsWith(path, fault.path)) continue;
            if (fault.times > 0) --fault.times;
            return &fault;
        }
        return nullptr;
    }
    static int failWith(int error) {
        errno = error;
        return -1;
    }
    static ssize_t shortened(const Fault& fault, std::size_t size) {
        return fault.shortBy > 0 ? static_cast<ssize_t>(size > static_cast<std::size_t>(fault.shortBy)
                                                            ? size - static_cast<std::size_t>(fault.shortBy)
                                                            : 1)
                                 : -1;
    }
    static const engine::FileCalls& faulty() {
        static const engine::FileCalls calls = {
            [](const char* path, int flags, mode_t mode) {
                if (const Fault* f = take(Call::Open, path)) return failWith(f->error);
                return engine::FileCalls::system().open(path, flags, mode);
            },
            [](int fd, void* buffer, std::size_t size) -> ssize_t {
                if (const Fault* f = take(Call::Read, nullptr)) return failWith(f->error);
                return engine::FileCalls::system().read(fd, buffer, size);
            },
            [](int fd, struct stat* st) {
                if (const Fault* f = take(Call::Fstat, nullptr)) return failWith(f->error);
                return engine::FileCalls::system().fstat(fd, st);
            },
            [](int fd, const void* data, std::size_t size) -> ssize_t {
                if (const Fault* f = take(Call::Write, nullptr)) {
                    const ssize_t n = shortened(*f, size);
                    return n < 0 ? failWith(f->error)
                                 : engine::FileCalls::system().write(fd, data, static_cast<std::size_t>(n));
                }
                return engine::FileCalls::system().write(fd, data, size);
            },
            [](int fd, const void* data, std::size_t size, off_t offset) -> ssize_t {
                if (const Fault* f = take(Call::Pwrite, nullptr)) {
                    const ssize_t n = shortened(*f, size);
                    return n < 0 ? failWith(f->error)
                                 : engine::FileCalls::system().pwrite(fd, data, static_cast<std::size_t>(n), offset);
                }
                return engine::FileCalls::system().pwrite(fd, data, size, offset);
            },
            [](int fd) {
                if (const Fault* f = take(Call::Fdatasync, nullptr)) return failWith(f->error);
                return engine::FileCalls::system().fdatasync(fd);
            },
            [](int fd) {
                if (const Fault* f = take(Call::Fsync, nullptr)) return failWith(f->error);
                return engine::FileCalls::system().fsync(fd);
            },
            [](const char* from, const char* to) {
                if (const Fault* f = take(Call::Rename, to)) return failWith(f->error);
                return engine::FileCalls::system().rename(from, to);
            },
        };
        return calls;
    }
};

}  // namespace iotest
