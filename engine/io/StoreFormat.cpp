// The store file's bytes: entry lines shared by both formats, the slots of the two-slot layout
// and the sealed text of the earlier format, each checked with zlib's CRC-32.
#include "engine/io/StoreFormat.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/ByteOrder.h"

namespace engine::storeformat {
namespace {

// Converts a map of int and bool values to and from the bytes of a store file. For writing,
// encodeSlot builds a slot, capacityFor sizes it and newFile lays it out in a fresh file. For
// reading, decode sends text that starts with the header below to parseText and other bytes to
// decodeSlots, which tries both halves with readSlot and keeps the valid one with the higher
// sequence number. Both routes end in parseEntryLines, the inverse of entryLines. decode and
// parseText collect into locals, so a failure leaves the caller's out as it was.
constexpr const char* kTextHeader = "blockpuzzle-store 1\n";
// Eight characters without a terminating zero, so sizeof is the exact length and strings made from
// it must be given that length.
constexpr char kSlotMagic[8] = {'b', 'p', 's', 't', 'o', 'r', 'e', '2'};

// Passing an earlier result as crc continues it: crc32Of(b, crc32Of(a)) equals the checksum of a
// followed by b, without joining them.
std::uint32_t crc32Of(std::string_view data, std::uint32_t crc = 0) {
    // zlib takes its length as a uInt; a store is far below that limit.
    return static_cast<std::uint32_t>(
        ::crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// Keys may hold any byte; the separators of the format are escaped so every line splits cleanly.
// One pass straight into the text, no temporary: a flush writes every key every time.
void appendEscapedKey(std::string& out, const std::string& key) {
    for (char c : key) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\0': out += "\\0"; break;
            default: out.push_back(c);
        }
    }
}

// Undoes appendEscapedKey. It clears out first because parseEntryLines reuses one string for its
// lines.
bool unescapeKey(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') return false;  // always escaped when written
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        // Steps onto the escaped character, so two backslashes and an n read as a backslash and an
        // n, not as a newline. A backslash at the very end has nothing to escape and fails.
        if (++i == text.size()) return false;
        switch (text[i]) {
            case '\\': out.push_back('\\'); break;
            case 't': out.push_back('\t'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case '0': out.push_back('\0'); break;
            default: return false;
        }
    }
    return true;
}

// A plain decimal integer: optional '-', digits only, in range.
template <class T>
bool parseDecimal(std::string_view text, T& value) {
    if (text.empty() || text.front() == '+') return false;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so "12x" gives 12 with ptr short of
    // the end and is refused. An overflowing number sets ec.
    return result.ec == std::errc() && result.ptr == end;
}

bool fail(std::string* error, const char* reason) {
    if (error) *error = reason;
    return false;
}

// Appends the lowest byte first: 0x0102 in 4 bytes becomes 02 01 00 00. Anything above the given
// number of bytes is cut off.
void putLittleEndian(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Overwrites `bytes` bytes of `out` from `at`, which must lie inside it.
void setLittleEndian(std::string& out, std::size_t at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// One line per key, in key order: <key> TAB <type> TAB <value> NEWLINE, added to `text`.
void appendEntryLines(std::string& text, const Values& values) {
    for (const auto& [key, value] : values) {
        appendEscapedKey(text, key);
        if (const int* i = std::get_if<int>(&value)) {
            text += "\tint\t";
            char digits[16];
            const auto end = std::to_chars(digits, digits + sizeof digits, *i).ptr;
            text.append(digits, static_cast<std::size_t>(end - digits));
        } else {
            text += "\tbool\t";
            text += std::get<bool>(value) ? "true" : "false";
        }
        text += '\n';
    }
}

// The lines of entryLines, each ending in a newline; a duplicate key or a bad field fails.
bool parseEntryLines(std::string_view lines, Values& out, std::string* error) {
    Values values;
    std::size_t pos = 0;
    std::string key;
    while (pos < lines.size()) {
        const std::size_t eol = lines.find('\n', pos);
        if (eol == std::string_view::npos) return fail(error, "malformed entry");
        const std::string_view line = lines.substr(pos, eol - pos);
        pos = eol + 1;
        const std::size_t tab1 = line.find('\t');
        // A missing first tab is carried over as npos, so one test below catches lines with no tab
        // or one. Tabs inside keys are written escaped, so a third raw tab means a malformed line.
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos || line.find('\t', tab2 + 1) != std::string_view::npos)
            return fail(error, "malformed entry");
        if (!unescapeKey(line.substr(0, tab1), key)) return fail(error, "malformed key");
        const std::string_view type = line.substr(tab1 + 1, tab2 - tab1 - 1);
        const std::string_view valueText = line.substr(tab2 + 1);
        Value value;
        if (type == "int") {
            int i = 0;
            if (!parseDecimal(valueText, i)) return fail(error, "malformed integer");
            value = i;
        } else if (type == "bool") {
            if (valueText == "true")
                value = true;
            else if (valueText == "false")
                value = false;
            else
                return fail(error, "malformed boolean");
        } else {
            return fail(error, "unknown value type");
        }
        if (!values.emplace(key, value).second) return fail(error, "duplicate key");
    }
    out.swap(values);
    return true;
}

enum class Slot { Absent, Damaged, Valid };

// A slot's bytes as they lie in the file (up to its capacity or the end of the file): its values
// and sequence number when it is complete and intact; a damaged one still tells the sequence its
// header claims, when that much of it is there, and what is wrong.
Slot readSlot(std::string_view slot, Values& values, std::uint64_t& sequence, std::string& damage) {
    if (slot.substr(0, sizeof kSlotMagic) != std::string_view(kSlotMagic, sizeof kSlotMagic)) return Slot::Absent;
    sequence = slot.size() >= 16 ? readLittleEndian(slot, 8, 8) : 0;
    if (slot.size() < kSlotHeaderSize) {
        damage = "cut short";
        return Slot::Damaged;
    }
    const std::uint64_t length = readLittleEndian(slot, 16, 4);
    if (length > slot.size() - kSlotHeaderSize) {
        damage = "cut short";
        return Slot::Damaged;
    }
    const std::string_view payload = slot.substr(kSlotHeaderSize, static_cast<std::size_t>(length));
    const std::uint32_t stored = static_cast<std::uint32_t>(readLittleEndian(slot, 20, 4));
    if (crc32Of(payload, crc32Of(slot.substr(0, 20))) != stored) {
        damage = "checksum mismatch";
        return Slot::Damaged;
    }
    return parseEntryLines(payload, values, &damage) ? Slot::Valid : Slot::Damaged;
}

bool isSlotCapacity(std::size_t capacity) {
    return (capacity & (capacity - 1)) == 0 && capacity >= kMinSlotCapacity && capacity <= kMaxSlotCapacity;
}

bool decodeSlots(std::string_view bytes, Contents& out, std::string* error) {
    const std::size_t size = bytes.size();
    const bool twoSlots = size % 2 == 0 && isSlotCapacity(size / 2);
    // Where slots may start: the first at 0, the second at the capacity. The capacity is half the
    // size, unless the file was cut short or extended by something else; so the second slot is
    // looked for at every slot capacity inside the file, each slot read as far as it lies there,
    // and one that lies there wholly is found whatever the size.
    struct Place {
        std::size_t offset, length;
    };
    std::vector<Place> places = {{0, twoSlots ? size / 2 : std::min(size, kMaxSlotCapacity)}};
    for (std::size_t capacity = kMinSlotCapacity; capacity <= kMaxSlotCapacity && capacity < size; capacity *= 2)
        places.push_back({capacity, std::min(capacity, size - capacity)});
    bool found = false;
    bool anyMagic = false;
    std::size_t foundAt = 0;
    bool anyDamaged = false;
    std::uint64_t newestDamaged = 0;
    std::string damage;
    for (const Place& place : places) {
        Values values;
        std::uint64_t sequence = 0;
        std::string why;
        const Slot slot = readSlot(bytes.substr(place.offset, place.length), values, sequence, why);
        anyMagic = anyMagic || slot != Slot::Absent;
        if (slot == Slot::Damaged && (!anyDamaged || sequence > newestDamaged)) {
            anyDamaged = true;
            newestDamaged = sequence;
            damage = why;
        }
        if (slot == Slot::Valid && (!found || sequence > out.sequence)) {
            out.values.swap(values);
            out.sequence = sequence;
            foundAt = place.offset;
            found = true;
        }
    }
    if (!found) {
        if (!anyMagic) return fail(error, "no store header");
        if (twoSlots) return fail(error, "no complete slot");
        if (error) *error = "no complete slot in " + std::to_string(size) + " bytes, a size that is not two slots";
        return false;
    }
    out.slotLayout = true;
    // The newest state where a file of this size keeps it: the file is the one the store wrote.
    out.sizeIsTwoSlots = twoSlots && (foundAt == 0 || foundAt == size / 2);
    out.capacity = out.sizeIsTwoSlots ? size / 2 : 0;
    out.newestSlot = foundAt == 0 ? 0 : 1;
    if (anyDamaged && newestDamaged > out.sequence) {
        out.newerSlotDamaged = true;
        out.damagedSequence = newestDamaged;
        out.damage = damage;
    }
    return true;
}

}  // namespace

void encodeSlotInto(const Values& values, std::uint64_t sequence, std::string& slot) {
    // The payload goes straight after the header; its length and checksum are filled in after.
    slot.assign(kSlotMagic, sizeof kSlotMagic);
    putLittleEndian(slot, sequence, 8);
    slot.append(8, '\0');
    appendEntryLines(slot, values);
    const std::string_view payload = std::string_view(slot).substr(kSlotHeaderSize);
    constexpr std::size_t kLengthAt = sizeof kSlotMagic + 8, kCrcAt = kLengthAt + 4;
    setLittleEndian(slot, kLengthAt, payload.size(), 4);
    setLittleEndian(slot, kCrcAt, crc32Of(payload, crc32Of(std::string_view(slot).substr(0, kCrcAt))), 4);
}

std::string encodeSlot(const Values& values, std::uint64_t sequence) {
    std::string slot;
    encodeSlotInto(values, sequence, slot);
    return slot;
}

std::size_t capacityFor(std::size_t slotBytes) {
    // 5000 bytes give 8192. 524289 bytes double the capacity past kMaxSlotCapacity, which ends the
    // loop and yields 0.
    std::size_t capacity = kMinSlotCapacity;
    while (capacity < slotBytes && capacity <= kMaxSlotCapacity) capacity *= 2;
    return capacity <= kMaxSlotCapacity ? capacity : 0;
}

std::string newFile(const std::string& slot, std::size_t capacity) {
    std::string file = slot;
    // The slot must fit in capacity, or it would run into the second half. The zero fill there has
    // no magic, so readSlot refuses it.
    file.resize(2 * capacity, '\0');
    return file;
}

bool decode(std::string_view bytes, Contents& out, std::string* error) {
    if (bytes.empty()) return fail(error, "empty");
    Contents contents;
    if (bytes.substr(0, std::strlen(kTextHeader)) == kTextHeader) {
        if (!parseText(bytes, contents.values, error)) return false;
    } else if (bytes.size() > kMaxFileSize) {
        return fail(error, "larger than 2 MiB");
    } else if (!decodeSlots(bytes, contents, error)) {
        return false;
    }
    out = std::move(contents);
    return true;
}

std::string serializeText(const Values& values) {
    std::string text = kTextHeader;
    appendEntryLines(text, values);
    char end[48];
    std::snprintf(end, sizeof end, "end %zu %08x\n", values.size(), static_cast<unsigned>(crc32Of(text)));
    return text + end;
}

bool parseText(std::string_view text, Values& out, std::string* error) {
    if (text.empty()) return fail(error, "empty");
    if (text.size() > kMaxStateSize) return fail(error, "larger than 1 MiB");
    const std::size_t headerSize = std::strlen(kTextHeader);
    if (text.substr(0, headerSize) != kTextHeader) return fail(error, "no store header");
    if (text.back() != '\n') return fail(error, "truncated (no final line)");

    // The last line closes the file: "end <count> <crc32>" over everything before it.
    const std::size_t lastStart = text.rfind('\n', text.size() - 2) + 1;
    if (lastStart < headerSize) return fail(error, "truncated (no end line)");
    const std::string_view last = text.substr(lastStart, text.size() - 1 - lastStart);
    if (last.substr(0, 4) != "end ") return fail(error, "truncated (no end line)");
    const std::string_view counts = last.substr(4);
    const std::size_t space = counts.find(' ');
    if (space == std::string_view::npos) return fail(error, "malformed end line");
    std::size_t count = 0;
    std::uint32_t stored = 0;
    const std::string_view crcText = counts.substr(space + 1);
    const std::string_view countText = counts.substr(0, space);
    if ((countText.size() > 1 && countText.front() == '0') || !parseDecimal(countText, count) || crcText.size() != 8)
        return fail(error, "malformed end line");
    // Exactly eight lower-case hex digits, so that every spelling of a checksum is one file.
    for (char c : crcText) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return fail(error, "malformed end line");
        stored = stored << 4 | static_cast<std::uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    if (crc32Of(text.substr(0, lastStart)) != stored) return fail(error, "checksum mismatch");

    Values values;
    if (!parseEntryLines(text.substr(headerSize, lastStart - headerSize), values, error)) return false;
    if (values.size() != count) return fail(error, "entry count mismatch");
    out.swap(values);
    return true;
}

}  // namespace engine::storeformat
