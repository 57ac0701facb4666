// Small helpers shared by the io tests: a fresh folder per test, whole-file reads and writes,
// and a capture of the debug log.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "tests/support/TempFolder.h"

namespace iotest {

// The tests' own folder (tests/support/TempFolder.h).
using TempFolder = bptest::TempFolder;

inline void writeFile(const std::string& path, const std::string& data) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    ASSERT_TRUE(out.good()) << "could not write " << path;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Collects every debug-log line while alive; restores the default sink afterwards.
class LogCapture {
public:
    LogCapture() {
        engine::setDebugLogSink([this](const std::string& line) { lines_.push_back(line); });
    }
    ~LogCapture() { engine::setDebugLogSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};

}  // namespace iotest
