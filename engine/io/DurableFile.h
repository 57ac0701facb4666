// A small file in the writable folder that is replaced whole or not at all: its payload goes
// under a one-line header naming its kind, its length and its CRC-32; a write goes to a fresh
// temporary file (O_EXCL | O_NOFOLLOW), is synced, renamed over the file and the folder synced,
// so a crash at any moment leaves the old file or the new one. A file that is damaged (a header
// or checksum that does not hold, a length that differs, anything at the path that is not a
// regular file) is moved aside under "<path>.damaged-<n>" with one log line, and the reader
// starts afresh. docs/formats.md describes the header.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

class DurableFile {
public:
    // The file at `path`, whose header names `kind` (one word, e.g. "game-in-progress"); a file
    // larger than `maxBytes` counts as damaged.
    DurableFile(std::string path, std::string kind, std::size_t maxBytes = kDefaultMaxBytes);

    // The file of that name in the writable folder (FileUtils), one object per path for the
    // whole run, so that a damaged file that could not be moved aside stays unwritten.
    static DurableFile& inWritableFolder(const std::string& name);

    enum class Read {
        Missing,   // no file: a fresh start
        Payload,   // the payload is in `out`
        SetAside,  // damaged: moved aside (or, when it could not be, left and never written over)
    };
    // Reads the payload. Never blocks on a FIFO or a device, never follows a link at the path.
    Read read(std::string& out);
    // Replaces the file with this payload durably; false (one log line) when it could not.
    bool write(const std::string& payload);
    // Removes the file (and syncs the folder); true when no file is left.
    bool remove();

    // Moves the file aside as damaged, with one log line naming the reason: for a payload
    // whose checksum holds but whose contents do not.
    void setAside(const std::string& reason);

    const std::string& path() const { return path_; }

    // The file's bytes for a payload, and the payload of a file's bytes (false, with a short
    // reason, when the header does not hold).
    static std::string encode(const std::string& kind, const std::string& payload);
    static bool decode(const std::string& kind, const std::string& bytes, std::string& payload, std::string& reason);

    static constexpr std::size_t kDefaultMaxBytes = 256 * 1024;

private:
    std::string path_;
    std::string kind_;
    std::size_t maxBytes_;
    // False once a damaged file could not be moved aside: it is never written over.
    bool writable_ = true;
};

}  // namespace engine
