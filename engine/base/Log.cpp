// The debug and system logs: printf-style formatting handed to replaceable sinks.
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {
namespace {

DebugLogSink& debugSink() {
    static DebugLogSink sink;
    return sink;
}

SystemLogSink& systemSink() {
    static SystemLogSink sink;
    return sink;
}

std::string formatLine(const char* format, va_list args) {
    if (!format) return {};
    char small[512];
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0) return {};
    if (static_cast<std::size_t>(needed) < sizeof small) return std::string(small, static_cast<std::size_t>(needed));
    std::vector<char> big(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    return std::string(big.data(), static_cast<std::size_t>(needed));
}

// Where an over-long text is cut: at most kLogQuoteBytes, never inside a UTF-8 sequence.
std::size_t cutPoint(std::string_view text) {
    std::size_t cut = kLogQuoteBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

// Control bytes written out (\x1b, \n, ...), and the backslash doubled so the escapes stay
// unambiguous: an echoed escape sequence must not move the cursor or retitle the terminal.
std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string clipped(std::string_view text, const char* quote) {
    if (text.size() <= kLogQuoteBytes) return quote + escaped(text) + quote;
    return quote + escaped(text.substr(0, cutPoint(text))) + "..." + quote + " (" + std::to_string(text.size()) +
           " bytes)";
}

}  // namespace

std::string quoteForLog(std::string_view text) { return clipped(text, "\""); }

std::string clipForLog(std::string_view text) { return clipped(text, ""); }

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = formatLine(format, args);
    va_end(args);
    // A copy, so that a sink that replaces itself while running is not destroyed mid-call.
    const DebugLogSink sink = debugSink();
    if (sink) {
        sink(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void systemLog(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = formatLine(format, args);
    va_end(args);
    const std::string tagText = tag ? tag : "";
    const SystemLogSink sink = systemSink();
    if (sink) {
        sink(tagText, line);
    } else {
        std::fprintf(stderr, "%s: %s\n", tagText.c_str(), line.c_str());
    }
}

void setDebugLogSink(DebugLogSink sink) { debugSink() = std::move(sink); }
void setSystemLogSink(SystemLogSink sink) { systemSink() = std::move(sink); }
DebugLogSink getDebugLogSink() { return debugSink(); }
SystemLogSink getSystemLogSink() { return systemSink(); }

}  // namespace engine
