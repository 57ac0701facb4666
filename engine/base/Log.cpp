// The debug and system logs: printf-style formatting handed to replaceable sinks.
#include "engine/base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {
namespace {

// Returns a reference so the setter can assign through it. The sink is built empty on first use,
// so logging works even from another file's static initialiser.
DebugLogSink& debugSink() {
    static DebugLogSink sink;
    return sink;
}

SystemLogSink& systemSink() {
    static SystemLogSink sink;
    return sink;
}

// Atomic: worker threads (pictures decoded off the main thread) log too.
std::atomic<bool> debugMuted{false};

// Written into `line`, which keeps its room: a line logged every drop then costs no allocation.
void formatLine(const char* format, va_list args, std::string& line) {
    line.clear();
    if (!format) return;
    char small[512];
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0) return;
    if (static_cast<std::size_t>(needed) < sizeof small) {
        line.assign(small, static_cast<std::size_t>(needed));
        return;
    }
    std::vector<char> big(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    line.assign(big.data(), static_cast<std::size_t>(needed));
}

// The buffer a line is formatted in, lent out while a sink runs: a sink that logs again gets a
// new one, and whichever comes back last is kept. Lines logged while the thread's objects are
// torn down (nodes freed at exit) make their own.
thread_local bool spareLineGone = false;
struct SpareLine {
    std::string text;
    ~SpareLine() { spareLineGone = true; }
};
thread_local SpareLine spareLine;

std::string borrowLine() { return spareLineGone ? std::string() : std::move(spareLine.text); }

void giveLineBack(std::string& line) {
    if (!spareLineGone) spareLine.text = std::move(line);
}

// Where an over-long text is cut: at most kLogQuoteBytes, never inside a UTF-8 sequence.
std::size_t cutPoint(std::string_view text) {
    // Needs text longer than kLogQuoteBytes, which clipped() ensures, since text[cut] is the first
    // byte left out. If a three-byte character starts at 199, byte 200 is a continuation byte, so
    // the cut moves back to 199 and drops the character whole.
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
    if (debugMuted.load(std::memory_order_relaxed)) return;
    va_list args;
    va_start(args, format);
    std::string line = borrowLine();
    formatLine(format, args, line);
    va_end(args);
    // A copy, so that a sink that replaces itself while running is not destroyed mid-call.
    const DebugLogSink sink = debugSink();
    if (sink) {
        sink(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    giveLineBack(line);
}

void systemLog(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = borrowLine();
    formatLine(format, args, line);
    va_end(args);
    const std::string tagText = tag ? tag : "";
    const SystemLogSink sink = systemSink();
    if (sink) {
        sink(tagText, line);
    } else {
        std::fprintf(stderr, "%s: %s\n", tagText.c_str(), line.c_str());
    }
    giveLineBack(line);
}

void setDebugLogMuted(bool muted) { debugMuted.store(muted, std::memory_order_relaxed); }

void setDebugLogSink(DebugLogSink sink) { debugSink() = std::move(sink); }
void setSystemLogSink(SystemLogSink sink) { systemSink() = std::move(sink); }
DebugLogSink getDebugLogSink() { return debugSink(); }
SystemLogSink getSystemLogSink() { return systemSink(); }

}  // namespace engine
