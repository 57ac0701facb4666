// The breakable copy of the resource tree.
#include "tests/reliability/ResourceTree.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/host/HeadlessHost.h"

namespace bptest {
namespace fs = std::filesystem;

ResourceTree::ResourceTree() {
    // Without a temporary folder there is nowhere to copy to, so root_ stays empty.
    if (base_.path().empty()) return;
    root_ = base_ / "resources";
    std::error_code error;
    // The error_code overload turns a failed copy into a test failure instead of an exception
    // leaving the constructor.
    fs::copy(engine::HeadlessHost::defaultResourceRoot(), root_, fs::copy_options::recursive, error);
    if (error) ADD_FAILURE() << "cannot copy the resource tree: " << error.message();
}

std::string ResourceTree::path(const std::string& relative) const { return root_ + "/" + relative; }

// A file that cannot be opened reads as an empty string, which removeLayoutNode() then rejects as
// unparsable.
std::string ResourceTree::read(const std::string& relative) const {
    std::ifstream in(path(relative), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ResourceTree::remove(const std::string& relative) {
    std::error_code error;
    // False covers both a file that was not there, which sets no error, and a removal that failed.
    if (!fs::remove(path(relative), error)) {
        ADD_FAILURE() << "no " << relative << " in the resource tree to remove";
        return false;
    }
    return true;
}

bool ResourceTree::truncate(const std::string& relative, std::size_t bytes) {
    std::error_code error;
    const auto size = fs::file_size(path(relative), error);
    // An equal size is refused because nothing would be cut, and a smaller one because resize_file
    // would lengthen the file: of 10 bytes, 9 can be kept but not 10.
    if (error || size <= bytes) {
        ADD_FAILURE() << relative << " is missing or not longer than " << bytes << " bytes";
        return false;
    }
    fs::resize_file(path(relative), bytes, error);
    if (error) ADD_FAILURE() << "cannot truncate " << relative << ": " << error.message();
    return !error;
}

bool ResourceTree::truncateToHalf(const std::string& relative) {
    std::error_code error;
    const auto size = fs::file_size(path(relative), error);
    if (error) {
        ADD_FAILURE() << "no " << relative << " in the resource tree to truncate";
        return false;
    }
    // The division rounds down, so 7 bytes become 3; an empty file gives 0 and truncate() refuses
    // it.
    return truncate(relative, static_cast<std::size_t>(size / 2));
}

bool ResourceTree::write(const std::string& relative, const std::string& contents) {
    std::ofstream out(path(relative), std::ios::binary | std::ios::trunc);
    out << contents;
    // Closing flushes the buffer, so a late write error still shows in the stream state tested
    // below.
    out.close();
    if (!out) ADD_FAILURE() << "cannot write " << relative;
    return static_cast<bool>(out);
}

bool ResourceTree::removeLayoutNode(const std::string& relative, const std::string& nodeName) {
    // With exceptions off, bad JSON comes back as a discarded value.
    nlohmann::json layout = nlohmann::json::parse(read(relative), nullptr, false);
    if (layout.is_discarded() || !layout.contains("root")) {
        ADD_FAILURE() << relative << " is not a layout";
        return false;
    }
    int removed = 0;
    std::function<void(nlohmann::json&)> prune = [&](nlohmann::json& node) {
        if (!node.contains("children")) return;
        nlohmann::json& children = node["children"];
        // The header has no increment because erase() already returns the next sibling; stepping
        // again would skip it, as with two matching neighbours.
        for (auto it = children.begin(); it != children.end();) {
            if (it->value("name", "") == nodeName) {
                // The whole subtree goes with the node, so matches nested inside it are not
                // counted.
                it = children.erase(it);
                ++removed;
            } else {
                prune(*it);
                ++it;
            }
        }
    };
    // Only descendants are compared with the name; the root itself stays.
    prune(layout["root"]);
    if (removed == 0) {
        ADD_FAILURE() << relative << " has no node " << nodeName << " to remove";
        return false;
    }
    return write(relative, layout.dump(1));
}

}  // namespace bptest
