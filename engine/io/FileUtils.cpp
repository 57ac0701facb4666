// Resolving resource names along the search order, reading whole files, and the writable folder.
#include "engine/io/FileUtils.h"

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/io/ResourceRoot.h"

namespace engine {

namespace {

// Turns resource names into full paths, reads whole files and settles where the program keeps its
// own data. A lookup tries the search folders in order and then the root, and remembers hits in
// found_; changing the root or the search list must go through forgetResolutions, or old answers
// would survive. getContents relies on that same lookup. The writable folder is separate from it:
// its path is chosen when the instance is built, but the folder is created only by getWritablePath
// or setWritablePath.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p: each missing level in turn; an existing folder is success.
bool makeFolders(const std::string& path, std::string& error) {
    if (path.empty()) return true;
    std::string partial;
    partial.reserve(path.size());
    // The index runs one past the end so that the last level is made without a trailing slash:
    // "/a/b" makes "/a" at index 2 and "/a/b" at index 4.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!partial.empty() && partial != "/" && !isDirectory(partial)) {
                if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
                    error = partial + ": " + std::strerror(errno);
                    return false;
                }
                // EEXIST is accepted above because another process may have made the folder in
                // between, but a plain file of that name gives the same error, hence this second
                // look.
                if (!isDirectory(partial)) {
                    error = partial + ": not a folder";
                    return false;
                }
            }
        }
        if (i < path.size()) partial.push_back(path[i]);
    }
    return true;
}

std::string withTrailingSlash(std::string path) {
    if (path.empty() || path.back() != '/') path.push_back('/');
    return path;
}

}  // namespace

// The per-user data folder of a desktop: $XDG_DATA_HOME, else ~/.local/share.
std::string FileUtils::defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return join(xdg, "blockpuzzle/");
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return join(home, ".local/share/blockpuzzle/");
    // No home at all (a bare service account): a folder of this user's own. A fixed name in a
    // shared folder could be made beforehand by anyone, with links planted in it.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        std::string why;
        if (isPrivateFolder(runtime, why)) return join(runtime, "blockpuzzle/");
        log("files: not keeping data in XDG_RUNTIME_DIR %s (%s); using a new private folder", runtime, why.c_str());
    }
    char pattern[] = "/tmp/blockpuzzle-XXXXXX";
    // mkdtemp replaces the X's in place and creates the folder for this user only. The name
    // differs each time, so data kept there is not found again by a later run.
    if (::mkdtemp(pattern) == nullptr) {
        log("files: no HOME and no private folder can be made (%s); nothing will be stored", std::strerror(errno));
        return "/nonexistent/blockpuzzle/";
    }
    return withTrailingSlash(pattern);
}

bool FileUtils::isPrivateFolder(const std::string& folder, std::string& why) {
    struct stat st {};
    // lstat does not follow a link, so a link to a folder is refused below as "not a folder".
    if (::lstat(folder.c_str(), &st) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        why = "not a folder";
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        why = "owned by another user";
        return false;
    }
    // Only write permission matters: mode 0755 passes, while 0775 fails on the group's write bit.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        why = "writable by others";
        return false;
    }
    return true;
}

FileUtils& FileUtils::getInstance() {
    static FileUtils instance = [] {
        FileUtils f;
        f.root_ = defaultResourceRoot();
        f.writable_ = defaultWritablePath();
        return f;
    }();
    return instance;
}

void FileUtils::setResourceRoot(const std::string& root) {
    root_ = root;
    forgetResolutions();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    paths_ = paths;
    forgetResolutions();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    forgetResolutions();
    if (front)
        paths_.insert(paths_.begin(), path);
    else
        paths_.push_back(path);
}

// Both steps belong together: the map serves lookups here, while the number tells caches held
// elsewhere that their answers are out of date.
void FileUtils::forgetResolutions() {
    found_.clear();
    ++generation_;
}

std::string FileUtils::join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    std::size_t end = folder.size();
    while (end > 0 && folder[end - 1] == '/') --end;
    std::size_t begin = 0;
    while (begin < name.size() && name[begin] == '/') ++begin;
    // A folder made only of slashes is the file-system root.
    std::string joined = folder.substr(0, end);
    // "res//" and "/a.png" give "res/a.png". For the folder "/" the stripped part is empty, and
    // this slash makes it "/a.png" again.
    joined.push_back('/');
    joined.append(name, begin, std::string::npos);
    return joined;
}

std::string FileUtils::fullPathForFilename(const std::string& fileName) const {
    if (fileName.empty()) return {};
    if (fileName.front() == '/') return isRegularFile(fileName) ? fileName : std::string();
    // Only hits are stored. A name that was not found is searched for again on the next call, so a
    // file that appears later is still picked up.
    if (const auto known = found_.find(fileName); known != found_.end()) return known->second;
    for (const std::string& folder : paths_) {
        // An absolute search folder stands on its own; any other is under the root.
        const std::string base = (!folder.empty() && folder.front() == '/') ? folder : join(root_, folder);
        const std::string candidate = join(base, fileName);
        if (isRegularFile(candidate)) return found_[fileName] = candidate;
    }
    const std::string inRoot = join(root_, fileName);
    if (isRegularFile(inRoot)) return found_[fileName] = inRoot;
    return {};
}

bool FileUtils::isFileExist(const std::string& fileName) const { return !fullPathForFilename(fileName).empty(); }

bool FileUtils::getContents(const std::string& fileName, std::string& out) const {
    const std::string path = fullPathForFilename(fileName);
    if (path.empty()) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string data;
    struct stat st {};
    // The size is only a hint to save reallocations; the loop below reads until the end of the
    // file, whatever fstat said.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // out is replaced only after a complete read, so a failure leaves the caller's string as it
    // was.
    out.swap(data);
    return true;
}

const std::string& FileUtils::getWritablePath() const {
    // The default folder is only made when someone asks for it, so a process that never
    // stores anything leaves the user's home untouched.
    if (!writableReady_) {
        std::string error;
        if (!makeFolders(writable_, error)) log("files: cannot create the writable folder %s", error.c_str());
        // Set even when the folder could not be made, so the attempt and its log line are not
        // repeated on each call.
        writableReady_ = true;
    }
    return writable_;
}

void FileUtils::setWritablePath(const std::string& path) {
    // withTrailingSlash would turn an empty path into "/", the file-system root, so it is turned
    // down first.
    if (path.empty()) {
        log("files: an empty writable folder was given; keeping %s", writable_.c_str());
        return;
    }
    writable_ = withTrailingSlash(path);
    std::string error;
    if (!makeFolders(writable_, error)) log("files: cannot create the writable folder %s", error.c_str());
    writableReady_ = true;
}

}  // namespace engine
