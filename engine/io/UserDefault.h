// The persistent key-value store of integers and booleans, kept in one file in the writable
// folder. Writes change memory; flush() makes every write so far durable before it returns, and
// a crash or power loss at any moment leaves the last or the previous complete state: the file
// holds two checksummed slots, a flush writes the one not holding the newest state in place and
// syncs it, and a reader takes the newest valid slot. A store in the earlier text format is read
// and moved to the slot layout at once. A missing file is a fresh install. A corrupt, truncated
// or unreadable file (or anything at the path that is not a regular file) gives the defaults, is
// kept aside under another name and is reported in one log line; one that cannot be moved is
// never written over. Both formats are described in docs/formats.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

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
    // The file the store lives in.
    const std::string& getFilePath() const { return path_; }

    static constexpr const char* kFileName = "UserDefault.store";

    // For benchmarks that compare schemes: a stand-in for the durable write, which flush() then
    // calls with the store's path and values (and answers what it answers); null restores the
    // store's own write.
    using WriteOverride = bool (*)(const std::string& path, const std::map<std::string, Value>& values);
    static void overrideWriteForBenchmarks(WriteOverride write);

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
    // False when a file that could not be read or moved aside still stands at path_.
    bool writable_ = true;
    bool flushFailureLogged_ = false;
};

}  // namespace engine
