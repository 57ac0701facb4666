// A base for renderers that keep copies of textures on the graphics side: every live holder
// hears when a Texture goes, so that its copy goes too (a window, the headless screenshot target
// and render-to-texture targets can live at the same time, and Texture offers one hook).
#pragma once

#include <cstdint>

namespace engine {

class UploadHolder {
public:
    UploadHolder(const UploadHolder&) = delete;
    UploadHolder& operator=(const UploadHolder&) = delete;

    // The texture with this id is gone; drop whatever was made from it.
    virtual void dropUpload(std::uint64_t id) = 0;

protected:
    UploadHolder();
    virtual ~UploadHolder();
};

}  // namespace engine
