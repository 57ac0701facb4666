// The store's earlier flush, kept for benchmarks only as the reference the slot layout is measured
// against: the whole text file to a temporary file, fsync, rename over the store, fsync of the
// folder (kept open between flushes, as the earlier store kept it).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>

#include "engine/io/UserDefault.h"

namespace benchbase {

class EarlierStoreScheme {
public:
    explicit EarlierStoreScheme(std::string path) : path_(std::move(path)) {
        const std::size_t slash = path_.rfind('/');
        folderFd_ = ::open(slash == std::string::npos ? "." : path_.substr(0, slash).c_str(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    ~EarlierStoreScheme() {
        if (folderFd_ >= 0) ::close(folderFd_);
    }
    EarlierStoreScheme(const EarlierStoreScheme&) = delete;
    EarlierStoreScheme& operator=(const EarlierStoreScheme&) = delete;

    bool flush(const std::map<std::string, engine::UserDefault::Value>& values) {
        const std::string text = engine::UserDefault::serialize(values);
        const std::string temp = path_ + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
        ok = ::close(fd) == 0 && ok;
        ok = ok && ::rename(temp.c_str(), path_.c_str()) == 0;
        return ok && folderFd_ >= 0 && (::fsync(folderFd_) == 0 || errno == EINVAL);
    }

private:
    static bool writeAll(int fd, const std::string& data) {
        std::size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    std::string path_;
    int folderFd_ = -1;
};

}  // namespace benchbase
