// Which pictures a frame sends to the graphics card, and when their decoded pixels go.
#include "engine/render/gpu/UploadScheduler.h"

#include <algorithm>

#include "engine/render/DrawList.h"
#include "engine/render/WindowFrame.h"
#include "engine/render/gpu/GpuAtlas.h"
#include "engine/render/image/Texture.h"

namespace engine {

namespace {

// A screen with more pictures than the pages hold could evict and send again for ever; after
// this many frames in a row waiting, the frame is drawn whatever it still has to send (and
// waits for the decoding of what it must).
constexpr int kLongestWait = 8;

}  // namespace

bool UploadScheduler::sendNewPictures(const DrawList& list, const Size& design, bool mayWait, GpuAtlas& atlas) {
    const bool waits = mayWait && budget_.limited() && framesWaited_ < kLongestWait;
    toSend_.clear();
    keepPixels_.clear();
    for (const Quad& q : list.quads()) {
        if (!q.texture || q.color.a == 0 || q.texture->getWidth() <= 0 || q.texture->getHeight() <= 0 ||
            atlas.holds(*q.texture)) {
            continue;
        }
        if (coversDesign(q, design)) keepPixels_.push_back(q.texture);
        const Rect box = boundsOf(q);
        // Off the design area: never drawn, never sent.
        if (box.getMaxX() < 0 || box.getMinX() > design.width || box.getMaxY() < 0 || box.getMinY() > design.height) {
            continue;
        }
        // A new screen's big pictures decode at once, off this thread.
        if (waits && q.texture->worthDecodingAhead()) {
            q.texture->decodeAhead();
            decodingAhead_.push_back(q.texture);
        }
        toSend_.push_back(q.texture);
    }
    budget_.startFrame();
    bool toGo = false;
    for (const Texture* texture : toSend_) {
        if (atlas.holds(*texture)) continue;  // twice in the list
        // A picture still decoding is waited for while the budget lasts, then left for later.
        if (waits && (budget_.spent() || !texture->pixelsReady(budget_.left()))) {
            toGo = true;
            continue;
        }
        atlas.placementFor(*texture);
    }
    forgetUnwantedDecodings(atlas);
    // Sending that ran past the budget leaves the drawing to the next frame.
    if (waits && (toGo || (atlas.uploads() > 0 && budget_.spent()))) {
        ++framesWaited_;
        return false;
    }
    framesWaited_ = 0;
    return true;
}

void UploadScheduler::forgetUnwantedDecodings(const GpuAtlas& atlas) {
    // A picture the frame no longer draws (a pressed button let go) would otherwise keep what was
    // decoded for it; one that went up has taken its pixels already.
    std::sort(toSend_.begin(), toSend_.end());
    std::sort(decodingAhead_.begin(), decodingAhead_.end());
    decodingAhead_.erase(std::unique(decodingAhead_.begin(), decodingAhead_.end()), decodingAhead_.end());
    auto kept = decodingAhead_.begin();
    for (const Texture* texture : decodingAhead_) {
        if (atlas.holds(*texture)) continue;
        if (!std::binary_search(toSend_.begin(), toSend_.end(), texture)) {
            texture->forgetDecodingAhead();
            continue;
        }
        *kept++ = texture;
    }
    decodingAhead_.erase(kept, decodingAhead_.end());
}

void UploadScheduler::pictureSent(const Texture& texture) {
    // The card holds the picture now; a picture from a file decodes again if our rasteriser,
    // a screenshot or a later upload asks for its pixels. Those of a background go once the frame
    // is drawn: the letterbox colour reads them.
    if (std::find(keepPixels_.begin(), keepPixels_.end(), &texture) != keepPixels_.end()) {
        sentPixels_.push_back(&texture);
    } else {
        texture.releasePixels();
    }
}

void UploadScheduler::releaseSentPixels() {
    for (const Texture* texture : sentPixels_) texture->releasePixels();
    sentPixels_.clear();
}

void UploadScheduler::forget(std::uint64_t id) {
    for (std::vector<const Texture*>* held : {&sentPixels_, &decodingAhead_, &keepPixels_}) {
        held->erase(std::remove_if(held->begin(), held->end(), [id](const Texture* t) { return t->getId() == id; }),
                    held->end());
    }
}

}  // namespace engine
