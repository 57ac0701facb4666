// A folder of its own for one test: made fresh under the temporary folder (or a folder the test
// names) and removed with everything in it when the test is done.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace bptest {

class TempFolder {
public:
    // Makes "<under>/<prefix>-XXXXXX"; under defaults to the system's temporary folder. A folder
    // that cannot be made is a test failure, and path() is then empty.
    explicit TempFolder(const std::string& prefix = "bptest", const std::string& under = {}) {
        std::string pattern =
            (under.empty() ? std::filesystem::temp_directory_path().string() : under) + "/" + prefix + "-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
            return;
        }
        path_ = pattern;
    }
    ~TempFolder() {
        if (path_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // No trailing slash.
    const std::string& path() const { return path_; }
    // The path of name inside the folder.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace bptest
