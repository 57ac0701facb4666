// Fuzzes the store's file formats: arbitrary bytes, as the earlier text or as a slot file, are
// either rejected or read into values that survive a write and a read unchanged; and any map
// built from the bytes round-trips exactly through both.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "FuzzCheck.h"
#include "engine/io/StoreFormat.h"
#include "engine/io/UserDefault.h"

using Values = std::map<std::string, engine::UserDefault::Value>;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    Values parsed = {{"before", 1}};
    std::string error;
    if (engine::UserDefault::parse(text, parsed, &error)) {
        Values again;
        FUZZ_CHECK(engine::UserDefault::parse(engine::UserDefault::serialize(parsed), again));
        FUZZ_CHECK(again == parsed);
    } else {
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(parsed == (Values{{"before", 1}}));
    }

    Values decoded = {{"before", 1}};
    if (engine::UserDefault::decode(text, decoded, &error)) {
        const std::string slot = engine::storeformat::encodeSlot(decoded, 7);
        Values again;
        FUZZ_CHECK(engine::UserDefault::decode(
            engine::storeformat::newFile(slot, engine::storeformat::capacityFor(slot.size())), again));
        FUZZ_CHECK(again == decoded);
    } else {
        FUZZ_CHECK(decoded == (Values{{"before", 1}}));
    }

    // The same bytes as keys and values: each record is a length byte, that many key bytes and
    // four value bytes (odd lengths make booleans).
    Values built;
    std::size_t pos = 0;
    while (pos < size) {
        const std::size_t length = data[pos++];
        if (pos + length + 4 > size) break;
        const std::string key(reinterpret_cast<const char*>(data + pos), length);
        pos += length;
        std::int32_t value = 0;
        std::memcpy(&value, data + pos, sizeof value);
        pos += sizeof value;
        if (length % 2)
            built[key] = (value & 1) != 0;
        else
            built[key] = static_cast<int>(value);
    }
    Values read;
    FUZZ_CHECK(engine::UserDefault::parse(engine::UserDefault::serialize(built), read));
    FUZZ_CHECK(read == built);
    const std::string slot = engine::storeformat::encodeSlot(built, 1);
    const std::size_t capacity = engine::storeformat::capacityFor(slot.size());
    if (capacity > 0) {
        Values fromSlots;
        FUZZ_CHECK(engine::UserDefault::decode(engine::storeformat::newFile(slot, capacity), fromSlots));
        FUZZ_CHECK(fromSlots == built);
    }
    return 0;
}
