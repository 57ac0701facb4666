// What a PNG or JPEG file's bytes tell before any pixel is decoded: its size, and whether the
// file is whole, so that decoding can wait until the picture is first drawn; and a JPEG decoded
// straight at a half or a quarter of its size, for a renderer that draws it that small.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct PictureSize {
    int width = 0;
    int height = 0;
};

// The size of a picture whose file is whole: for a PNG, every critical chunk present with its
// checksum right and the pixel data closed by a later chunk; for a JPEG, a frame header before
// the scan and the end-of-image marker after it. Anything else (another format, a file cut short
// or damaged, a doubt) answers nothing, and the caller decodes at once to find out.
std::optional<PictureSize> wholePictureSize(const std::string& bytes);

// The JPEG's pixels (RGBA, rows from the top) at 1/factor of its size (factor 2 or 4), each side
// rounded up, decoded at that size: the whole picture is never in memory. False
// for bytes that are no JPEG, any other factor, or a decoding error (`rgba` is then of no use).
bool decodeJpegReduced(const std::string& bytes, int factor, std::vector<std::uint8_t>& rgba, int& width, int& height);

}  // namespace engine
