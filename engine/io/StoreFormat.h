// The bytes of the key-value store's file, without any file I/O: the two-slot layout the store
// writes (two checksummed slots with a sequence number, the newest valid one wins) and the
// earlier text format it still reads and migrates. docs/formats.md describes both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine::storeformat {

using Value = std::variant<int, bool>;
using Values = std::map<std::string, Value>;

// One limit for reading and writing: a state, a text file or one slot, is at most 1 MiB, so a
// slot holds any state that may be read; a slot file is two slots.
constexpr std::size_t kMaxStateSize = 1u << 20;
// A slot: its header (magic, sequence number, payload length, CRC-32) and then its payload.
constexpr std::size_t kSlotHeaderSize = 24;
constexpr std::size_t kMinSlotCapacity = 4096;
constexpr std::size_t kMaxSlotCapacity = kMaxStateSize;
constexpr std::size_t kMaxFileSize = 2 * kMaxSlotCapacity;

// ---- the two-slot layout ----------------------------------------------------------------------
// A slot's bytes (header and payload) holding these values under this sequence number.
std::string encodeSlot(const Values& values, std::uint64_t sequence);
// The same bytes into `slot`, whose room is reused: a store flushes on every score.
void encodeSlotInto(const Values& values, std::uint64_t sequence, std::string& slot);
// The slot capacity for a slot of this many bytes: the smallest power of two from
// kMinSlotCapacity that holds it; 0 when it would exceed kMaxSlotCapacity.
std::size_t capacityFor(std::size_t slotBytes);
// A whole new file of two slots of `capacity`: the slot's bytes in the first, the second empty.
std::string newFile(const std::string& slot, std::size_t capacity);

// What a store file holds.
struct Contents {
    Values values;
    bool slotLayout = false;     // false: the earlier text format
    std::size_t capacity = 0;    // of each slot (slot layout only; 0 when the size is not two slots)
    int newestSlot = 0;          // 0 or 1, the slot the values came from (slot layout only)
    std::uint64_t sequence = 0;  // of that slot
    // Slot layout: false when the file was cut short or extended, its size no longer two slots;
    // its state then comes from the slots that still lie wholly inside it.
    bool sizeIsTwoSlots = true;
    // A slot claiming a newer sequence than the one read, damaged: that state is lost.
    bool newerSlotDamaged = false;
    std::uint64_t damagedSequence = 0;
    std::string damage;  // what is wrong with it
};
// Reads a store file of either format; false (with a short reason) when it holds no complete
// state: empty, too large, no valid slot, or a damaged text file.
bool decode(std::string_view bytes, Contents& out, std::string* error);

// ---- the earlier text format --------------------------------------------------------------------
std::string serializeText(const Values& values);
bool parseText(std::string_view text, Values& out, std::string* error);

}  // namespace engine::storeformat
