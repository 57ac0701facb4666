// Finding files: a resource root, an ordered list of search folders under it, and the
// writable folder. Folder names are kept exactly as given (with or without a trailing slash)
// and joined with one '/' when looking a name up.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& getInstance();

    // The folder the search folders are relative to (the build's resource tree).
    void setResourceRoot(const std::string& root);
    const std::string& getResourceRoot() const { return root_; }

    // Replaces the list; names kept as given.
    void setSearchPaths(const std::vector<std::string>& paths);
    // Adds one folder; at the front when `front`, else at the end.
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return paths_; }
    // A number that changes whenever the root or the search order does: a cache of what names
    // resolve to (or of what the files they name hold) is good while this stays the same.
    std::uint64_t getSearchGeneration() const { return generation_; }

    // The full path of the first existing file of that name along the search order (then
    // the root itself; an absolute path is answered as it is when it exists); empty when none.
    // A name found under the resource tree is remembered until the root or the search order
    // changes (the tree does not change while the game runs): every picture and sound is
    // looked up by name, and walking the folders each time was most of the cost of a drop.
    std::string fullPathForFilename(const std::string& fileName) const;
    bool isFileExist(const std::string& fileName) const;
    // The whole file (resolved as above); false when it cannot be read.
    bool getContents(const std::string& fileName, std::string& out) const;

    // Ends with '/'. Per user on the desktop ($XDG_DATA_HOME/blockpuzzle/, else
    // ~/.local/share/blockpuzzle/), made on first use; hosts and tests set a fresh folder.
    const std::string& getWritablePath() const;
    // Created (with its parents) when missing; '/' is appended when absent. A folder that
    // cannot be made is logged and kept as the path (writes there then fail and log).
    void setWritablePath(const std::string& path);
    // The desktop default from the environment: $XDG_DATA_HOME/blockpuzzle/ when that is an
    // absolute path, else $HOME/.local/share/blockpuzzle/. With no home: $XDG_RUNTIME_DIR/
    // blockpuzzle/ when that folder is the user's own and writable by nobody else (else one log
    // line), or a new private folder made in /tmp.
    static std::string defaultWritablePath();
    // True when the folder is owned by this user and writable by no one else (else why not).
    static bool isPrivateFolder(const std::string& folder, std::string& why);

    // Joins a folder name (as given) and a file name with exactly one '/'.
    static std::string join(const std::string& folder, const std::string& name);

private:
    void forgetResolutions();

    std::string root_;
    std::vector<std::string> paths_;
    std::uint64_t generation_ = 0;
    mutable std::unordered_map<std::string, std::string> found_;  // relative name -> full path
    std::string writable_;
    mutable bool writableReady_ = false;
};

}  // namespace engine
