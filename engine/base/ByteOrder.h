// Unsigned numbers read from bytes held in memory (file contents), in either byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

// The `bytes`-byte number at `at`, least significant byte first; the caller checks the bounds.
inline std::uint64_t readLittleEndian(std::string_view in, std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
    return value;
}

// The `bytes`-byte number at `at`, most significant byte first; the caller checks the bounds.
inline std::uint64_t readBigEndian(std::string_view in, std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
    return value;
}

}  // namespace engine
