// An advisory lock (flock) on a data folder, so that two processes never run one store: the
// second one to ask finds it taken. It is held while anyone in this process holds its handle
// (the launcher from the start, the store while it is open) and released with the last one.
#pragma once

#include <memory>
#include <string>

namespace engine {

class FolderLock {
public:
    enum class State {
        Held,            // this process holds it now
        TakenElsewhere,  // another process holds it
        Unavailable,     // the folder cannot be locked here (missing, or a file system without locks)
    };
    // The lock of this folder, taken now or shared with its holder in this process; null unless
    // the state is Held.
    static std::shared_ptr<FolderLock> take(const std::string& folder, State& state);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    FolderLock(std::string folder, int fd) : folder_(std::move(folder)), fd_(fd) {}
    std::string folder_;
    int fd_;
};

}  // namespace engine
