// Fuzzes the conversions of texts that cross to and from the Java side: any bytes as UTF-8 and
// any units as UTF-16 convert without a crash; what comes out is well formed, so a second pass
// leaves it as it is.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzCheck.h"
#include "engine/base/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string units = engine::utf8ToUtf16(bytes);
    const std::string utf8 = engine::utf16ToUtf8(units);
    FUZZ_CHECK(engine::utf8ToUtf16(utf8) == units);
    FUZZ_CHECK(engine::utf16ToUtf8(engine::utf8ToUtf16(utf8)) == utf8);

    std::u16string raw(size / 2, u'\0');
    if (!raw.empty()) std::memcpy(raw.data(), data, raw.size() * sizeof(char16_t));
    const std::string fromRaw = engine::utf16ToUtf8(raw);
    const std::u16string back = engine::utf8ToUtf16(fromRaw);
    FUZZ_CHECK(engine::utf16ToUtf8(back) == fromRaw);
    FUZZ_CHECK(engine::utf8ToCodePoints(fromRaw).size() <= raw.size());
    return 0;
}
