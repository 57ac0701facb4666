// Tells a WAV or MP3 file that was cut short (a copy that stopped half way, a full disk), which
// decoders play silently up to the cut without a word: its headers promise more than the file holds.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Why the sound file's bytes end before its own headers say they should, e.g. "the data chunk
// holds 1000 of 8000 bytes"; empty when it is whole, or when it is neither a WAV nor an MP3.
std::string soundFileCut(std::string_view bytes);

}  // namespace engine
