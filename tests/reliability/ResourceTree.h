// A private copy of the generated resource tree in a temporary folder, for tests that break one
// asset in it (remove, truncate, rewrite, or drop a node from a layout) and run the game on it.
#pragma once

#include <cstddef>
#include <string>

#include "tests/support/TempFolder.h"

namespace bptest {

class ResourceTree {
public:
    // Copies the build's resource tree; the copy goes with the object.
    ResourceTree();
    ResourceTree(const ResourceTree&) = delete;
    ResourceTree& operator=(const ResourceTree&) = delete;

    // The copy's root, to hand to the host as its resource root.
    const std::string& root() const { return root_; }
    // The full path of a file given relative to the root ("res/common/img_gray.png").
    std::string path(const std::string& relative) const;

    // Each answers false (and adds a test failure) when the file is not there to break.
    bool remove(const std::string& relative);
    // Keeps the first `bytes` bytes of the file.
    bool truncate(const std::string& relative, std::size_t bytes);
    // Keeps the first half of the file.
    bool truncateToHalf(const std::string& relative);
    bool write(const std::string& relative, const std::string& contents);
    // Removes every node of that name from the layout file, wherever it sits under the root.
    bool removeLayoutNode(const std::string& relative, const std::string& nodeName);

    std::string read(const std::string& relative) const;

private:
    TempFolder base_{"bp-resources"};
    std::string root_;  // base_ / "resources"
};

}  // namespace bptest
