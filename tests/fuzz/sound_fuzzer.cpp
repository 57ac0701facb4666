// Fuzzes the check for cut sound files: any bytes give an answer without reading past their end,
// and a text that names a cut names what the file holds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "engine/audio/SoundFileCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string cut = engine::soundFileCut(bytes);
    FUZZ_CHECK(cut.empty() || cut.rfind("the ", 0) == 0);
    return 0;
}
