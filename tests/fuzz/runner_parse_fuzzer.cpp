// Fuzzes the runner's parsers: each line of the input as a script line, and the input split at
// NUL bytes as a command line. Neither may crash; a script line gives a command or an error,
// never both, and an error line echoes no raw control byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "engine/base/Log.h"
#include "tools/runner/CommandLine.h"
#include "tools/runner/ScriptParser.h"

namespace {

bool holdsControlByte(const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    int lineNumber = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const runner::ParsedLine parsed =
            runner::ScriptParser::parseLine(text.substr(start, end - start), ++lineNumber);
        FUZZ_CHECK(parsed.ok() || !parsed.command.has_value());
        FUZZ_CHECK(!holdsControlByte(parsed.error));
        if (parsed.command) FUZZ_CHECK(parsed.command->line == lineNumber);
        start = end + 1;
    }

    std::vector<std::string> args;
    std::string arg;
    for (const char c : text) {
        if (c == '\0') {
            args.push_back(arg);
            arg.clear();
        } else {
            arg.push_back(c);
        }
    }
    args.push_back(arg);
    std::string error;
    const auto command = runner::CommandLine::parse(args, error);
    FUZZ_CHECK(command.has_value() || !error.empty());
    FUZZ_CHECK(!holdsControlByte(engine::clipForLog(error)));
    return 0;
}
