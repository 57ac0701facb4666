// The persistent key-value store of integers and booleans, kept in one file in the writable
// folder. Writes change memory; flush() makes every write so far durable (temporary file,
// fsync, rename), so a crash leaves either the old or the new file, never a half-written one.
// A missing file is a fresh install. A corrupt, truncated or unreadable file (or anything at the
// path that is not a regular file) gives the defaults, is kept aside under another name and is
// reported in one log line; one that cannot be moved is never written over. The file format is described in
// docs/formats.md.
#pragma once

#include <map>
#include <string>
#include <variant>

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
    using Value = std::variant<int, bool>;
    const std::map<std::string, Value>& values() const { return values_; }

    // Writes the store durably; false (and one log line) when the write failed.
    bool flush();
    // The file the store lives in.
    const std::string& getFilePath() const { return path_; }

    static constexpr const char* kFileName = "UserDefault.store";

    // Parses the text of a store file; false when it is corrupt or truncated (out untouched).
    static bool parse(const std::string& text, std::map<std::string, Value>& out);
    // The same, with a short reason on failure ("checksum mismatch", "truncated ...").
    static bool parse(const std::string& text, std::map<std::string, Value>& out, std::string* error);
    static std::string serialize(const std::map<std::string, Value>& values);

private:
    explicit UserDefault(std::string path);
    // Reads the file at path_: missing gives an empty store silently; one that cannot be read
    // or is damaged is kept aside.
    void load();
    // Renames the file at path_ to the first free "<path>.<suffix>-<n>" with one log line;
    // where that fails, nothing is written to path_ in this run.
    void keepAside(const char* suffix, const char* what, const std::string& reason);
    // Logs the first failure of a run of failed flushes; answers false.
    bool flushFailed(const std::string& why);
    // The folder of path_, opened for syncing its entries; -1 (with errno) when it cannot be.
    int folderForSync();
    std::string path_;
    std::map<std::string, Value> values_;
    // The folder stays open between flushes, kept only while its path still names the same
    // folder (device and inode checked on every flush), so a replaced folder is opened anew.
    int folderFd_ = -1;
    unsigned long long folderDevice_ = 0;
    unsigned long long folderInode_ = 0;
    // False when a file that could not be read or moved aside still stands at path_.
    bool writable_ = true;
    bool flushFailureLogged_ = false;
};

}  // namespace engine
