// The key-value store: its text file format with a checksum, durable flushing and recovery from
// a damaged file.
#include "engine/io/UserDefault.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

namespace {

constexpr const char* kHeader = "blockpuzzle-store 1\n";
// A store holds a handful of keys; anything this large is not one of ours.
constexpr std::size_t kMaxFileSize = 1u << 20;

std::unique_ptr<UserDefault>& instanceSlot() {
    static std::unique_ptr<UserDefault> instance;
    return instance;
}

// CRC-32 (the common reflected polynomial 0xEDB88320), enough to tell a torn or edited file.
std::uint32_t crc32(const char* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = table[(c ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Keys may hold any byte; the separators of the format are escaped so every line splits cleanly.
std::string escapeKey(const std::string& key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\0': out += "\\0"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

bool unescapeKey(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') return false;  // always escaped when written
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        if (++i == text.size()) return false;
        switch (text[i]) {
            case '\\': out.push_back('\\'); break;
            case 't': out.push_back('\t'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case '0': out.push_back('\0'); break;
            default: return false;
        }
    }
    return true;
}

// A plain decimal integer: optional '-', digits only, in range.
template <class T>
bool parseDecimal(std::string_view text, T& value) {
    if (text.empty() || text.front() == '+') return false;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

bool fail(std::string* error, const char* reason) {
    if (error) *error = reason;
    return false;
}

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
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

UserDefault::UserDefault(std::string path) : path_(std::move(path)) {}

UserDefault::~UserDefault() {
    if (folderFd_ >= 0) ::close(folderFd_);
}

int UserDefault::folderForSync() {
    const std::string folder = folderOf(path_);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return -1;
    const auto device = static_cast<unsigned long long>(st.st_dev);
    const auto inode = static_cast<unsigned long long>(st.st_ino);
    if (folderFd_ >= 0 && device == folderDevice_ && inode == folderInode_) return folderFd_;
    if (folderFd_ >= 0) {
        ::close(folderFd_);
        folderFd_ = -1;
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    // Identify the folder by what was opened, not by the earlier look-up, which may be stale.
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        const int savedErrno = errno;
        ::close(fd);
        errno = savedErrno;
        return -1;
    }
    folderFd_ = fd;
    folderDevice_ = static_cast<unsigned long long>(opened.st_dev);
    folderInode_ = static_cast<unsigned long long>(opened.st_ino);
    return folderFd_;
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

std::string UserDefault::serialize(const std::map<std::string, Value>& values) {
    std::string text = kHeader;
    for (const auto& [key, value] : values) {
        text += escapeKey(key);
        if (const int* i = std::get_if<int>(&value)) {
            text += "\tint\t";
            text += std::to_string(*i);
        } else {
            text += "\tbool\t";
            text += std::get<bool>(value) ? "true" : "false";
        }
        text += '\n';
    }
    char end[48];
    std::snprintf(end, sizeof end, "end %zu %08x\n", values.size(), static_cast<unsigned>(crc32(text.data(), text.size())));
    text += end;
    return text;
}

bool UserDefault::parse(const std::string& text, std::map<std::string, Value>& out) {
    return parse(text, out, nullptr);
}

bool UserDefault::parse(const std::string& text, std::map<std::string, Value>& out, std::string* error) {
    if (text.empty()) return fail(error, "empty");
    if (text.size() > kMaxFileSize) return fail(error, "larger than 1 MiB");
    const std::string_view all(text);
    const std::size_t headerSize = std::strlen(kHeader);
    if (all.substr(0, headerSize) != kHeader) return fail(error, "no store header");
    if (all.back() != '\n') return fail(error, "truncated (no final line)");

    // The last line closes the file: "end <count> <crc32>" over everything before it.
    const std::size_t lastStart = all.rfind('\n', all.size() - 2) + 1;
    if (lastStart < headerSize) return fail(error, "truncated (no end line)");
    const std::string_view last = all.substr(lastStart, all.size() - 1 - lastStart);
    if (last.substr(0, 4) != "end ") return fail(error, "truncated (no end line)");
    const std::string_view counts = last.substr(4);
    const std::size_t space = counts.find(' ');
    if (space == std::string_view::npos) return fail(error, "malformed end line");
    std::size_t count = 0;
    std::uint32_t stored = 0;
    const std::string_view crcText = counts.substr(space + 1);
    const std::string_view countText = counts.substr(0, space);
    if ((countText.size() > 1 && countText.front() == '0') || !parseDecimal(countText, count) || crcText.size() != 8)
        return fail(error, "malformed end line");
    // Exactly eight lower-case hex digits, so that every spelling of a checksum is one file.
    for (char c : crcText) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return fail(error, "malformed end line");
        stored = stored << 4 | static_cast<std::uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    if (crc32(text.data(), lastStart) != stored) return fail(error, "checksum mismatch");

    std::map<std::string, Value> values;
    std::size_t pos = headerSize;
    std::string key;
    while (pos < lastStart) {
        const std::size_t eol = all.find('\n', pos);
        const std::string_view line = all.substr(pos, eol - pos);
        pos = eol + 1;
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos || line.find('\t', tab2 + 1) != std::string_view::npos)
            return fail(error, "malformed entry");
        if (!unescapeKey(line.substr(0, tab1), key)) return fail(error, "malformed key");
        const std::string_view type = line.substr(tab1 + 1, tab2 - tab1 - 1);
        const std::string_view valueText = line.substr(tab2 + 1);
        Value value;
        if (type == "int") {
            int i = 0;
            if (!parseDecimal(valueText, i)) return fail(error, "malformed integer");
            value = i;
        } else if (type == "bool") {
            if (valueText == "true")
                value = true;
            else if (valueText == "false")
                value = false;
            else
                return fail(error, "malformed boolean");
        } else {
            return fail(error, "unknown value type");
        }
        if (!values.emplace(key, value).second) return fail(error, "duplicate key");
    }
    if (values.size() != count) return fail(error, "entry count mismatch");
    out.swap(values);
    return true;
}

namespace {

// What stands at a path that is not a regular file, for the log line.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

enum class Found { Nothing, Bytes, Unreadable };

// Reads at most limit + 1 bytes of the regular file at path. Nothing else is opened: a FIFO or a
// device would block or answer forever, and its contents are no store anyway.
Found readStoreBytes(const std::string& path, std::size_t limit, std::string& bytes, std::string& reason) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return Found::Nothing;
        reason = std::strerror(errno);
        return Found::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = kindOf(st.st_mode);
        return Found::Unreadable;
    }
    // Non-blocking, so a FIFO swapped in since the look-up cannot hang the launch.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return Found::Nothing;
        reason = std::strerror(errno);
        return Found::Unreadable;
    }
    Found found = Found::Bytes;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = kindOf(st.st_mode);
        found = Found::Unreadable;
    }
    char buffer[16384];
    while (found == Found::Bytes && bytes.size() <= limit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = std::string("read failed: ") + std::strerror(errno);
            found = Found::Unreadable;
        } else if (n == 0) {
            break;
        } else {
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return found;
}

}  // namespace

void UserDefault::load() {
    values_.clear();
    std::string bytes;
    std::string reason;
    switch (readStoreBytes(path_, kMaxFileSize, bytes, reason)) {
        case Found::Nothing: return;  // a fresh install
        case Found::Unreadable: keepAside("unreadable", "cannot be read", reason); return;
        case Found::Bytes: break;
    }
    if (parse(bytes, values_, &reason)) return;
    values_.clear();
    keepAside("corrupt", "is corrupt", reason);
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
    const std::string text = serialize(values_);
    if (text.size() > kMaxFileSize) return flushFailed("the store would be larger than 1 MiB");
    const std::string temp = path_ + ".tmp";
    const char* step = "open";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    if (ok) {
        step = "write";
        ok = writeAll(fd, text);
    }
    if (ok) {
        step = "fsync";
        ok = ::fsync(fd) == 0;
    }
    if (fd >= 0) {
        const int savedErrno = errno;
        if (::close(fd) != 0 && ok) {
            step = "close";
            ok = false;
        } else {
            errno = savedErrno;
        }
    }
    if (ok) {
        step = "rename";
        ok = ::rename(temp.c_str(), path_.c_str()) == 0;
    }
    if (!ok) {
        const std::string why = std::string(step) + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return flushFailed(why);
    }
    // The rename is only durable once the folder's entry is on disk too. File systems that
    // cannot sync a folder answer EINVAL; there the rename is as durable as it gets.
    const int dir = folderForSync();
    if (dir < 0) return flushFailed(std::string("open folder: ") + std::strerror(errno));
    const bool synced = ::fsync(dir) == 0 || errno == EINVAL || errno == ENOTSUP;
    const int syncErrno = errno;
    if (!synced) {
        // A failed folder is not trusted again: the next flush opens it afresh.
        ::close(folderFd_);
        folderFd_ = -1;
        return flushFailed(std::string("fsync folder: ") + std::strerror(syncErrno));
    }
    flushFailureLogged_ = false;
    return true;
}

}  // namespace engine
