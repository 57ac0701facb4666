// What a PNG or JPEG file's bytes tell before any pixel is decoded: its size, and whether the
// file is whole, so that decoding can wait until the picture is first drawn.
#pragma once

#include <optional>
#include <string>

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

}  // namespace engine
