// Writing RGBA pixels as a PNG file safely.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Writes width x height RGBA pixels (rows from the top) as a PNG with alpha. The file is written
// beside the target and renamed into place, so that a reader never sees half a picture and a
// failed write leaves the previous file intact. False, with one log line starting with `who`,
// when it cannot.
bool writePngFile(const std::string& path, const std::uint8_t* rgba, int width, int height, const char* who);

}  // namespace engine
