// The debug log (printf style) and the system log (with a tag), each written to a sink.
// By default both go to standard error; tests and the headless host install sinks that
// capture every line. Lines are passed without a trailing newline.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

using DebugLogSink = std::function<void(const std::string& line)>;
using SystemLogSink = std::function<void(const std::string& tag, const std::string& line)>;

// Formats like printf and hands the line to the debug sink.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats like printf and hands the line, with its tag, to the system sink.
void systemLog(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A piece of input echoed in a log or error line: at most kLogQuoteBytes of it (cut at a character
// boundary of UTF-8), so a hostile megabyte cannot become a megabyte of log. quoteForLog wraps it
// in double quotes: "text" or "first bytes..." (123456 bytes); clipForLog leaves the quotes out.
// Control bytes come out escaped (\x1b, \n, \t, \r) and a backslash doubled.
constexpr std::size_t kLogQuoteBytes = 200;
std::string quoteForLog(std::string_view text);
std::string clipForLog(std::string_view text);

// While muted, the debug log formats nothing and hands nothing to its sink: for a run that reads
// none of its lines (a bot's thousands of games). Off by default; the system log is never muted.
void setDebugLogMuted(bool muted);

// An empty function restores the default (standard error).
void setDebugLogSink(DebugLogSink sink);
void setSystemLogSink(SystemLogSink sink);
// The sinks installed now (empty when the default is in use), so that a caller can put them back.
DebugLogSink getDebugLogSink();
SystemLogSink getSystemLogSink();

}  // namespace engine
