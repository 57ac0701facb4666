// The persistent key-value store of integers and booleans, kept in one file in the writable
// folder. Writes change memory; flush() makes every write so far durable before it returns, and
// a crash or power loss at any moment leaves the last or the previous complete state: the file
// holds two checksummed slots, a flush writes the one not holding the newest state in place and
// syncs it, and a reader takes the newest valid slot. A store in the earlier text format is read
// and moved to the slot layout at once. A missing file is a fresh install. A corrupt
// file (or anything at the path that is not a regular file) gives the defaults, is kept aside
// under another name and is reported in one log line; one that cannot be moved, one that could
// not be read (an I/O error, no permission) and one another process holds are never written
// over. Both formats are described in docs/formats.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/io/FileCalls.h"
#include "engine/io/FolderLock.h"
#include "engine/io/StoreFormat.h"

namespace engine {

class UserDefault {
public:
    // The store of the current writable folder, opened on first use.
    static UserDefault& getInstance();
    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;
    // Forgets the open store (the next getInstance() opens the file again). Tests and hosts
    // call it after changing the writable folder.
    static void reset();

    // A key stored with the other type reads as 0/1 (integer) or non-zero (boolean); a set
    // replaces the type along with the value.
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    void setIntegerForKey(const std::string& key, int value);
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    void setBoolForKey(const std::string& key, bool value);
    bool hasKey(const std::string& key) const;
    // Every key with its value.
    using Value = storeformat::Value;
    const std::map<std::string, Value>& values() const { return values_; }

    // Writes the store durably; false (and one log line for a run of failures) when the write failed.
    bool flush();
    // True while the values in memory are newer than the file because the last flush failed.
    bool hasFailedFlush() const { return failedFlush_; }
    // Writes again what a failed flush could not (quietly: the run of failures has its line);
    // true when nothing is left unwritten. The engine calls it once a second while the main
    // loop runs, when the app goes to the background and before the store is closed.
    bool retryFailedFlush();
    // The open store, or null: asking opens nothing.
    static UserDefault* getInstanceIfOpen();
    // The file the store lives in.
    const std::string& getFilePath() const { return path_; }

    static constexpr const char* kFileName = "UserDefault.store";

    // The system calls the store reaches its files through from now on; tests stand faults in
    // for them. FileCalls::system() restores the real ones.
    static void setFileCalls(const FileCalls& calls);

    // The values of a store file's bytes, in either format; false (out untouched, a short reason)
    // when it holds no complete state.
    static bool decode(const std::string& bytes, std::map<std::string, Value>& out, std::string* error = nullptr);
    // The earlier text format: parses its text; false when it is corrupt or truncated (out
    // untouched), with a short reason ("checksum mismatch", "truncated ...").
    static bool parse(const std::string& text, std::map<std::string, Value>& out);
    static bool parse(const std::string& text, std::map<std::string, Value>& out, std::string* error);
    static std::string serialize(const std::map<std::string, Value>& values);

private:
    // The slot file this store reads and writes, told by its device and inode.
    struct SlotFile {
        unsigned long long device = 0;
        unsigned long long inode = 0;
        std::size_t capacity = 0;  // of each slot; 0: no slot file known
        int newestSlot = 0;
        bool inMemory = false;  // on tmpfs, where a write needs no sync
    };

    explicit UserDefault(std::string path);
    // Reads the file at path_: missing gives an empty store silently; one that cannot be read
    // or is damaged is kept aside.
    void load();
    // Renames the file at path_ to the first free "<path>.<suffix>-<n>" with one log line;
    // where that fails, nothing is written to path_ in this run.
    void keepAside(const char* suffix, const char* what, const std::string& reason);
    // Leaves a file that could not be read where it is, so a later run reads it, and writes
    // nothing there in this run; one log line.
    void leaveInPlace(const char* problem, const std::string& reason);
    // Clears the way for a new temporary file: a stale file or link is removed, anything else
    // (a folder, a FIFO) moved aside. False with the flush's failure logged when it cannot be.
    bool clearTemporary(const std::string& temp);
    // Logs the first failure of a run of failed flushes; answers false.
    bool flushFailed(const std::string& why);
    // True when file_ still stands at path_, opened for writing in fd_.
    bool openSlotFile();
    bool writeSlot(const std::string& slot);
    // A new file of two slots of `capacity` holding `slot`, renamed over path_.
    bool writeWholeFile(const std::string& slot, std::size_t capacity);
    void forgetFile();

    std::string path_;
    std::map<std::string, Value> values_;
    SlotFile file_;
    int fd_ = -1;
    std::uint64_t sequence_ = 0;  // of the newest state on disk
    std::string slotBuffer_;      // the slot a flush writes; its room is kept for the next one
    // False when a file that could not be read or moved aside still stands at path_.
    bool writable_ = true;
    bool flushFailureLogged_ = false;
    bool failedFlush_ = false;
    // Held while the store is open: another process on the same folder finds it taken.
    std::shared_ptr<FolderLock> lock_;
};

}  // namespace engine
