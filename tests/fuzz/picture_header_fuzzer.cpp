// Fuzzes the PNG and JPEG header checks that decide whether a picture's decoding may wait:
// any bytes, bare or behind a PNG or JPEG signature, give a size or nothing, and a size given
// is never zero or negative.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "engine/render/image/PictureFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const std::string& file :
         {bytes, std::string("\x89PNG\r\n\x1a\n", 8) + bytes, std::string("\xFF\xD8", 2) + bytes}) {
        if (const auto picture = engine::wholePictureSize(file)) {
            FUZZ_CHECK(picture->width > 0);
            FUZZ_CHECK(picture->height > 0);
        }
    }
    return 0;
}
