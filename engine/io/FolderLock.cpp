// The data folder's lock: flock on the folder itself, which needs no file of its own and so
// cannot be replaced by a link or a FIFO.
#include "engine/io/FolderLock.h"

#include <sys/file.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <map>

namespace engine {

namespace {

// Every lock this process holds, by folder; the handles own them.
std::map<std::string, std::weak_ptr<FolderLock>>& heldLocks() {
    static std::map<std::string, std::weak_ptr<FolderLock>> locks;
    return locks;
}

std::string withoutTrailingSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace

std::shared_ptr<FolderLock> FolderLock::take(const std::string& folder, State& state) {
    const std::string key = withoutTrailingSlashes(folder);
    if (std::shared_ptr<FolderLock> held = heldLocks()[key].lock()) {
        state = State::Held;
        return held;
    }
    const int fd = ::open(key.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        state = State::Unavailable;
        return nullptr;
    }
    int locked = 0;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        state = errno == EWOULDBLOCK ? State::TakenElsewhere : State::Unavailable;
        ::close(fd);
        return nullptr;
    }
    std::shared_ptr<FolderLock> lock(new FolderLock(key, fd));
    heldLocks()[key] = lock;
    state = State::Held;
    return lock;
}

FolderLock::~FolderLock() {
    ::close(fd_);
    auto& locks = heldLocks();
    if (const auto it = locks.find(folder_); it != locks.end() && it->second.expired()) locks.erase(it);
}

}  // namespace engine
