// Durable whole-file replacement with a checksummed header, and moving a damaged file aside.
#include "engine/io/DurableFile.h"

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

namespace {

// Each file is one text header line followed by the raw payload; encode and decode must agree on
// that line, which starts with this word. read checks what stands at the path, takes the bytes up
// to a limit and passes them to decode; a file that fails a check goes to setAside, which renames
// it away. write fills a temporary and renames it over the path. When setAside cannot move a file
// it clears writable_, and from then on write and remove refuse on that object, so users of one
// path need to share one object, as inWritableFolder arranges.
constexpr const char* kMagic = "bpfile";

std::uint32_t crc32Of(const std::string& data) {
    return static_cast<std::uint32_t>(
        ::crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// "/a/b" gives "/a", "/b" gives "/" and a bare "b" gives ".", so the result is never empty and
// syncFolder has a name to open.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A rename or an unlink lasts once the folder's entries are on disk. File systems that cannot
// sync a folder answer EINVAL; there it is as durable as it gets.
bool syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    ::close(fd);
    return synced;
}

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        // write may take fewer bytes than asked: if it takes 4 of 10, done becomes 4 and the next
        // call offers the remaining 6.
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

const char* kindOfNode(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

}  // namespace

DurableFile& DurableFile::inWritableFolder(const std::string& name) {
    static std::map<std::string, std::unique_ptr<DurableFile>> files;
    const std::string path = FileUtils::join(FileUtils::getInstance().getWritablePath(), name);
    // The first request for a path inserts a null pointer here, which the next line fills. Entries
    // are never erased, so the returned reference stays valid, and a writable_ that went false is
    // remembered for the rest of the run.
    std::unique_ptr<DurableFile>& file = files[path];
    if (!file) file = std::make_unique<DurableFile>(path, name);
    return *file;
}

DurableFile::DurableFile(std::string path, std::string kind, std::size_t maxBytes)
    : path_(std::move(path)), kind_(std::move(kind)), maxBytes_(maxBytes) {}

std::string DurableFile::encode(const std::string& kind, const std::string& payload) {
    char header[160];
    // Payload "123456789" of kind "save" gives "bpfile save 9 cbf43926" and a newline. decode
    // splits the fields at white space, so a kind must be a single word, and it reads at most 63
    // characters of it.
    std::snprintf(header, sizeof header, "%s %s %zu %08x\n", kMagic, kind.c_str(), payload.size(),
                  static_cast<unsigned>(crc32Of(payload)));
    return header + payload;
}

bool DurableFile::decode(const std::string& kind, const std::string& bytes, std::string& payload, std::string& reason) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string::npos || end > 160) {
        reason = bytes.empty() ? "empty" : "no header";
        return false;
    }
    const std::string header = bytes.substr(0, end);
    char magic[16] = {}, name[64] = {};
    std::size_t length = 0;
    unsigned crc = 0;
    int used = 0;
    // %n stores how many characters were consumed and does not count towards the 4 results.
    // Comparing it with the header's size rejects a line with anything after the checksum.
    if (std::sscanf(header.c_str(), "%15s %63s %zu %8x%n", magic, name, &length, &crc, &used) != 4 ||
        static_cast<std::size_t>(used) != header.size() || std::strcmp(magic, kMagic) != 0 || kind != name) {
        reason = "not a " + kind + " file";
        return false;
    }
    // The newline's index is also the header's length: in a file of 32 bytes with the newline at
    // 22, 32 - 22 - 1 leaves 9 payload bytes.
    if (bytes.size() - end - 1 != length) {
        reason =
            "truncated or padded: " + std::to_string(bytes.size() - end - 1) + " bytes for " + std::to_string(length);
        return false;
    }
    std::string body = bytes.substr(end + 1);
    if (crc32Of(body) != crc) {
        reason = "checksum mismatch";
        return false;
    }
    // The caller's payload changes only here, after the length and the checksum have both held.
    payload.swap(body);
    return true;
}

DurableFile::Read DurableFile::read(std::string& out) {
    struct stat st {};
    if (::lstat(path_.c_str(), &st) != 0) {
        if (errno == ENOENT) return Read::Missing;
        setAside(std::strerror(errno));
        return Read::SetAside;
    }
    if (!S_ISREG(st.st_mode)) {
        setAside(kindOfNode(st.st_mode));
        return Read::SetAside;
    }
    // Non-blocking and not through a link, so a FIFO or a link swapped in since the look-up
    // cannot hang the game or lead it elsewhere.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return Read::Missing;
        setAside(std::strerror(errno));
        return Read::SetAside;
    }
    std::string bytes;
    std::string reason;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) reason = kindOfNode(st.st_mode);
    char buffer[16384];
    // The limit covers header and payload together. The loop goes on at exactly maxBytes_, because
    // only one more read can tell a file that ends there from a longer one; past the limit it
    // stops, so an oversized file is never loaded whole.
    while (reason.empty() && bytes.size() <= maxBytes_) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = std::string("read failed: ") + std::strerror(errno);
        } else if (n == 0) {
            break;
        } else {
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    if (reason.empty() && bytes.size() > maxBytes_) reason = "larger than " + std::to_string(maxBytes_) + " bytes";
    std::string payload;
    if (reason.empty() && decode(kind_, bytes, payload, reason)) {
        out.swap(payload);
        return Read::Payload;
    }
    setAside(reason);
    return Read::SetAside;
}

bool DurableFile::write(const std::string& payload) {
    if (!writable_) return false;
    const std::string temp = path_ + ".tmp";
    // A temporary left by a crash is only ever our own file or a link someone put there: the
    // link itself goes, never what it points to.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST && ::unlink(temp.c_str()) == 0)
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("%s: cannot write %s (open: %s)", kind_.c_str(), temp.c_str(), std::strerror(errno));
        return false;
    }
    const char* step = nullptr;
    // The data is synced before the rename below. In the other order a crash could leave the new
    // name on disk with contents that never got there.
    if (!writeAll(fd, encode(kind_, payload)))
        step = "write";
    else if (::fsync(fd) != 0)
        step = "fsync";
    const int savedErrno = errno;
    ::close(fd);
    if (!step) {
        // Only a regular file (or nothing) is replaced; a folder or FIFO that appeared at the
        // path stays, and the write fails.
        struct stat st {};
        // A symbolic link passes this check as well: rename replaces the link itself and leaves
        // its target alone.
        if (::lstat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
            ::unlink(temp.c_str());
            log("%s: cannot write %s (%s stands there)", kind_.c_str(), path_.c_str(), kindOfNode(st.st_mode));
            return false;
        }
        if (::rename(temp.c_str(), path_.c_str()) != 0) step = "rename";
    }
    if (step) {
        // Only "rename" begins with 'r', and its errno is still current here. For "write" and
        // "fsync" the value saved before close is used, since close may change errno.
        const char* why = std::strerror(step[0] == 'r' ? errno : savedErrno);
        ::unlink(temp.c_str());
        log("%s: cannot write %s (%s: %s)", kind_.c_str(), path_.c_str(), step, why);
        return false;
    }
    if (!syncFolder(folderOf(path_))) {
        log("%s: %s was written but its folder could not be synced (%s)", kind_.c_str(), path_.c_str(),
            std::strerror(errno));
        // The rename has already happened, so after this false the path holds the new payload;
        // only its survival of a crash is in doubt.
        return false;
    }
    return true;
}

bool DurableFile::remove() {
    if (!writable_) return false;
    // A file that was already gone counts as removed, so calling this twice succeeds both times.
    if (::unlink(path_.c_str()) != 0) return errno == ENOENT;
    syncFolder(folderOf(path_));
    return true;
}

void DurableFile::setAside(const std::string& reason) {
    // The first free "<file>.damaged-<n>": earlier kept files stay, and the next write cannot
    // overwrite the only copy of what the player had.
    for (unsigned n = 1; n < 1000; ++n) {
        const std::string aside = path_ + ".damaged-" + std::to_string(n);
        struct stat st {};
        // lstat also finds a dangling link, so such a name counts as taken. With ".damaged-1" and
        // ".damaged-2" present, the file becomes ".damaged-3".
        if (::lstat(aside.c_str(), &st) == 0) continue;
        if (::rename(path_.c_str(), aside.c_str()) == 0) {
            log("%s: %s is damaged (%s); kept as %s; starting afresh", kind_.c_str(), path_.c_str(), reason.c_str(),
                aside.c_str());
            return;
        }
        break;
    }
    // Nothing sets this back to true, so the refusal lasts as long as the object does. After a
    // successful move it stays true, and the next write creates a new file at the freed path.
    writable_ = false;
    log("%s: %s is damaged (%s) and cannot be moved aside (%s); starting afresh, writing nothing there", kind_.c_str(),
        path_.c_str(), reason.c_str(), std::strerror(errno));
}

}  // namespace engine
