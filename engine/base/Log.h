// The debug log (printf style) and the system log (with a tag), each written to a sink.
// By default both go to standard error; tests and the headless host install sinks that
// capture every line. Lines are passed without a trailing newline.
#pragma once

#include <functional>
#include <string>

namespace engine {

using DebugLogSink = std::function<void(const std::string& line)>;
using SystemLogSink = std::function<void(const std::string& tag, const std::string& line)>;

// Formats like printf and hands the line to the debug sink.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats like printf and hands the line, with its tag, to the system sink.
void systemLog(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

// An empty function restores the default (standard error).
void setDebugLogSink(DebugLogSink sink);
void setSystemLogSink(SystemLogSink sink);
// The sinks installed now (empty when the default is in use), so that a caller can put them back.
DebugLogSink getDebugLogSink();
SystemLogSink getSystemLogSink();

}  // namespace engine
