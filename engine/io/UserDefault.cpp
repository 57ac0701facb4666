// The key-value store's files: reading either format, keeping aside what cannot be read, the
// flush into the slot not holding the newest state (pwrite + fdatasync), and the rare whole-file
// write (a new, migrated or grown file: temporary file, sync, rename, folder sync).
#include "engine/io/UserDefault.h"

#include <sys/stat.h>
#include <sys/vfs.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <memory>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

namespace sf = storeformat;

namespace {

std::unique_ptr<UserDefault>& instanceSlot() {
    static std::unique_ptr<UserDefault> instance;
    return instance;
}

const FileCalls*& fileCalls() {
    static const FileCalls* calls = &FileCalls::system();
    return calls;
}
const FileCalls& sys() { return *fileCalls(); }

// A call interrupted by a signal, or one that says "try again", is made again; a few times only,
// so a call that keeps answering so cannot hang the launch.
template <class Call>
auto retried(Call call) {
    auto result = call();
    for (int tries = 0; result < 0 && (errno == EINTR || errno == EAGAIN) && tries < 100; ++tries) result = call();
    return result;
}

// Writes all of data at offset (pwrite) or, with offset < 0, at the file position (write).
bool writeAll(int fd, const std::string& data, off_t offset) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = retried([&] {
            return offset < 0
                       ? sys().write(fd, data.data() + done, data.size() - done)
                       : sys().pwrite(fd, data.data() + done, data.size() - done, offset + static_cast<off_t>(done));
        });
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;  // a write that makes no progress would loop forever
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool pathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// What stands at a path that is not a regular file, for the log line.
const char* kindOfNode(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

std::string stepFailed(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

enum class Found {
    Nothing,     // a fresh install
    Bytes,       // the file's bytes
    NotAFile,    // a folder, a FIFO, a socket or a device: kept aside unopened
    ReadFailed,  // a regular file that could not be read now: left where it is
};

// Reads at most limit + 1 bytes of the regular file at path (st: what was read). Nothing else is opened: a FIFO or a
// device would block or answer forever, and its contents are no store anyway.
Found readStoreBytes(const std::string& path, std::size_t limit, std::string& bytes, std::string& reason,
                     struct stat& st) {
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return Found::Nothing;
        reason = stepFailed("stat");
        return Found::ReadFailed;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = kindOfNode(st.st_mode);
        return Found::NotAFile;
    }
    // Non-blocking, so a FIFO swapped in since the look-up cannot hang the launch.
    const int fd = retried([&] { return sys().open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0); });
    if (fd < 0) {
        if (errno == ENOENT) return Found::Nothing;
        reason = errno == EACCES ? std::string(std::strerror(errno)) : stepFailed("open");
        return Found::ReadFailed;
    }
    Found found = Found::Bytes;
    if (retried([&] { return sys().fstat(fd, &st); }) != 0) {
        reason = stepFailed("fstat");
        found = Found::ReadFailed;
    } else if (!S_ISREG(st.st_mode)) {
        reason = kindOfNode(st.st_mode);
        found = Found::NotAFile;
    }
    char buffer[16384];
    while (found == Found::Bytes && bytes.size() <= limit) {
        const ssize_t n = retried([&] { return sys().read(fd, buffer, sizeof buffer); });
        if (n < 0) {
            reason = stepFailed("read");
            found = Found::ReadFailed;
        } else if (n == 0) {
            break;
        } else {
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return found;
}

// Syncs the folder's entries (a rename in it) to disk. File systems that cannot sync a folder
// answer EINVAL; there the rename is as durable as it gets.
bool syncFolder(const std::string& folder) {
    const int fd = sys().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool synced = sys().fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    const int savedErrno = errno;
    ::close(fd);
    errno = savedErrno;
    return synced;
}

// A file system in memory (tmpfs) has no disk to reach: its data is as durable as it gets once
// written, and a sync there only costs the system call.
bool inMemory(int fd) {
    constexpr long kTmpfsMagic = 0x01021994;
    struct statfs fs {};
    return ::fstatfs(fd, &fs) == 0 && static_cast<long>(fs.f_type) == kTmpfsMagic;
}

}  // namespace

UserDefault& UserDefault::getInstance() {
    std::unique_ptr<UserDefault>& slot = instanceSlot();
    if (!slot) {
        slot.reset(new UserDefault(FileUtils::join(FileUtils::getInstance().getWritablePath(), kFileName)));
        slot->load();
    }
    return *slot;
}

void UserDefault::reset() { instanceSlot().reset(); }

UserDefault* UserDefault::getInstanceIfOpen() { return instanceSlot().get(); }

void UserDefault::setFileCalls(const FileCalls& calls) { fileCalls() = &calls; }

UserDefault::UserDefault(std::string path) : path_(std::move(path)) {}

UserDefault::~UserDefault() {
    // The last chance for what a failed flush left in memory only.
    retryFailedFlush();
    forgetFile();
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const int* i = std::get_if<int>(&it->second)) return *i;
    return std::get<bool>(it->second) ? 1 : 0;
}

void UserDefault::setIntegerForKey(const std::string& key, int value) { values_[key] = value; }

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const bool* b = std::get_if<bool>(&it->second)) return *b;
    return std::get<int>(it->second) != 0;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { values_[key] = value; }

bool UserDefault::hasKey(const std::string& key) const { return values_.count(key) != 0; }

std::string UserDefault::serialize(const std::map<std::string, Value>& values) { return sf::serializeText(values); }

bool UserDefault::parse(const std::string& text, std::map<std::string, Value>& out) {
    return sf::parseText(text, out, nullptr);
}

bool UserDefault::parse(const std::string& text, std::map<std::string, Value>& out, std::string* error) {
    return sf::parseText(text, out, error);
}

bool UserDefault::decode(const std::string& bytes, std::map<std::string, Value>& out, std::string* error) {
    sf::Contents contents;
    if (!sf::decode(bytes, contents, error)) return false;
    out.swap(contents.values);
    return true;
}

void UserDefault::load() {
    values_.clear();
    FolderLock::State lockState = FolderLock::State::Unavailable;
    lock_ = FolderLock::take(folderOf(path_), lockState);
    // Another copy of the game runs on this folder: what it stored is read, and only it writes.
    const bool sharedFolder = lockState == FolderLock::State::TakenElsewhere;
    std::string bytes;
    std::string reason;
    struct stat st {};
    const Found found = readStoreBytes(path_, sf::kMaxFileSize, bytes, reason, st);
    if (found == Found::ReadFailed) return leaveInPlace("cannot be read", reason);
    if (found == Found::NotAFile) {
        if (sharedFolder) return leaveInPlace("cannot be read", reason);
        return keepAside("unreadable", "cannot be read", reason);
    }
    sf::Contents contents;
    if (found == Found::Bytes && !sf::decode(bytes, contents, &reason)) {
        if (sharedFolder) return leaveInPlace("is corrupt", reason);
        return keepAside("corrupt", "is corrupt", reason);
    }
    values_.swap(contents.values);
    sequence_ = contents.sequence;
    if (sharedFolder) {
        writable_ = false;
        flushFailureLogged_ = true;
        log("store: %s is in use by another process; using its values in memory, writing nothing there", path_.c_str());
        return;
    }
    if (found == Found::Nothing) return;  // a fresh install
    if (!contents.slotLayout) {
        // A store in the earlier text format: its values move into the slot layout at once.
        flush();
        return;
    }
    if (contents.newerSlotDamaged) {
        log("store: %s holds a damaged state claiming sequence %llu (%s); using sequence %llu, the newest whole one",
            path_.c_str(), static_cast<unsigned long long>(contents.damagedSequence), contents.damage.c_str(),
            static_cast<unsigned long long>(contents.sequence));
    }
    if (!contents.sizeIsTwoSlots) {
        // A file cut short or extended by something else: its state was read from the slots lying
        // wholly inside it, and the next flush writes a whole new file.
        log("store: %s is %lld bytes, not two whole slots (cut short or extended); read the state of sequence %llu; "
            "the next flush writes the file anew",
            path_.c_str(), static_cast<long long>(bytes.size()), static_cast<unsigned long long>(contents.sequence));
        return;
    }
    // The file read is the one the next flush writes into, once opened for writing.
    file_ = {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino), contents.capacity,
             contents.newestSlot, false};
}

void UserDefault::leaveInPlace(const char* problem, const std::string& reason) {
    writable_ = false;
    flushFailureLogged_ = true;
    log("store: %s %s (%s); left in place for the next run; using defaults in memory, writing nothing there",
        path_.c_str(), problem, reason.c_str());
}

void UserDefault::keepAside(const char* suffix, const char* what, const std::string& reason) {
    // The first free "<file>.<suffix>-<n>", so the next flush cannot overwrite the only copy of
    // the player's data and earlier kept files stay.
    std::string aside;
    for (unsigned n = 1; n < 100000; ++n) {
        std::string candidate = path_ + "." + suffix + "-" + std::to_string(n);
        if (!pathExists(candidate)) {
            aside = std::move(candidate);
            break;
        }
    }
    if (aside.empty() || ::rename(path_.c_str(), aside.c_str()) != 0) {
        // Left where it is, the file must not be written over: this run keeps its values in
        // memory only, and its flushes fail without a line of their own.
        writable_ = false;
        flushFailureLogged_ = true;
        log("store: %s %s (%s) and cannot be moved aside (%s); using defaults in memory, writing nothing there",
            path_.c_str(), what, reason.c_str(), aside.empty() ? "no free name" : std::strerror(errno));
        return;
    }
    log("store: %s %s (%s); kept as %s; using defaults", path_.c_str(), what, reason.c_str(), aside.c_str());
}

bool UserDefault::flushFailed(const std::string& why) {
    // One line for a run of failures: a game flushes on every score, and a full disk would
    // otherwise fill the log with the same line.
    if (!flushFailureLogged_) log("store: cannot write %s (%s)", path_.c_str(), why.c_str());
    flushFailureLogged_ = true;
    return false;
}

bool UserDefault::flush() {
    if (!writable_) return false;
    failedFlush_ = true;
    sf::encodeSlotInto(values_, sequence_ + 1, slotBuffer_);
    const std::string& slot = slotBuffer_;
    const std::size_t capacity = sf::capacityFor(slot.size());
    if (capacity == 0) return flushFailed("the store would be larger than 1 MiB");
    const bool done =
        slot.size() <= file_.capacity && openSlotFile() ? writeSlot(slot) : writeWholeFile(slot, capacity);
    if (!done) return false;
    ++sequence_;
    flushFailureLogged_ = false;
    failedFlush_ = false;
    return true;
}

bool UserDefault::retryFailedFlush() { return !failedFlush_ || flush(); }

bool UserDefault::openSlotFile() {
    // Still the file this store read or wrote, at its path and of its size? A folder that was
    // replaced, a file put in its place or one cut short by something else gets a new file.
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0 || static_cast<unsigned long long>(st.st_dev) != file_.device ||
        static_cast<unsigned long long>(st.st_ino) != file_.inode ||
        static_cast<std::size_t>(st.st_size) != 2 * file_.capacity) {
        forgetFile();
        return false;
    }
    if (fd_ >= 0) return true;
    fd_ = retried([&] { return sys().open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC, 0); });
    struct stat opened {};
    if (fd_ >= 0 && sys().fstat(fd_, &opened) == 0 && opened.st_ino == st.st_ino && opened.st_dev == st.st_dev) {
        file_.inMemory = inMemory(fd_);
        return true;
    }
    forgetFile();
    return false;
}

bool UserDefault::writeSlot(const std::string& slot) {
    // The slot that does not hold the newest state: a write cut short there leaves the newest
    // state whole in the other slot.
    const int target = 1 - file_.newestSlot;
    const off_t offset = static_cast<off_t>(static_cast<std::size_t>(target) * file_.capacity);
    if (!writeAll(fd_, slot, offset)) {
        const std::string why = stepFailed("write");
        forgetFile();
        return flushFailed(why);
    }
    if (!file_.inMemory && retried([&] { return sys().fdatasync(fd_); }) != 0) {
        // After a failed sync the file's pages are in doubt: the next flush writes a new file.
        const std::string why = stepFailed("fdatasync");
        forgetFile();
        return flushFailed(why);
    }
    file_.newestSlot = target;
    return true;
}

bool UserDefault::writeWholeFile(const std::string& slot, std::size_t capacity) {
    forgetFile();
    // Replaced: a regular file (the earlier format, a smaller layout, or one whose identity
    // changed) or nothing; never a folder, FIFO or device that has appeared at the path.
    struct stat existing {};
    if (::lstat(path_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
        return flushFailed("replace: " + std::string(kindOfNode(existing.st_mode)) + " stands at the path");
    }
    const std::string temp = path_ + ".tmp";
    if (!clearTemporary(temp)) return false;
    // Made afresh and never through a link: whatever stands there now was not put there by us.
    const int fd = retried([&] {
        return sys().open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    });
    if (fd < 0) return flushFailed(stepFailed("open"));
    const char* step = nullptr;
    if (!writeAll(fd, sf::newFile(slot, capacity), -1))
        step = "write";
    else if (retried([&] { return sys().fsync(fd); }) != 0)
        step = "fsync";
    else if (sys().rename(temp.c_str(), path_.c_str()) != 0)
        step = "rename";
    if (step) {
        const std::string why = stepFailed(step);
        ::close(fd);
        ::unlink(temp.c_str());
        return flushFailed(why);
    }
    // The new file is written through its open descriptor from now on.
    struct stat st {};
    sys().fstat(fd, &st);
    fd_ = fd;
    file_ = {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino), capacity, 0,
             inMemory(fd)};
    if (!syncFolder(folderOf(path_))) {
        // The rename may not last; the next flush writes the whole file again.
        const std::string why = stepFailed("fsync folder");
        forgetFile();
        return flushFailed(why);
    }
    return true;
}

bool UserDefault::clearTemporary(const std::string& temp) {
    struct stat st {};
    if (::lstat(temp.c_str(), &st) != 0) return true;
    // A file or a link left by a run that died is only a half-made copy: removing a link leaves
    // whatever it points to alone.
    if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) {
        if (::unlink(temp.c_str()) == 0 || errno == ENOENT) return true;
        return flushFailed(stepFailed("remove the stale temporary file"));
    }
    // Anything else would block every whole-file write for good; it is kept, out of the way.
    for (unsigned n = 1; n < 100000; ++n) {
        const std::string aside = temp + ".aside-" + std::to_string(n);
        if (pathExists(aside)) continue;
        if (sys().rename(temp.c_str(), aside.c_str()) != 0) break;
        log("store: %s is %s in the way of the store's writes; kept as %s", temp.c_str(), kindOfNode(st.st_mode),
            aside.c_str());
        return true;
    }
    return flushFailed("move aside " + std::string(kindOfNode(st.st_mode)) + " at " + temp + ": " +
                       std::strerror(errno));
}

void UserDefault::forgetFile() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    file_ = {};
}

}  // namespace engine
