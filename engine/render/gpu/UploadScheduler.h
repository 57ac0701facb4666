// Decides which pictures go up to the graphics card in a frame: the frame's new pictures, while
// its upload budget lasts when the frame may wait (big ones decode ahead on worker threads, the
// frame before stays on screen meanwhile); then the decoded pixels the card holds a copy of are
// given back (a background's only once the frame is drawn: the letterbox colour reads them).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/gpu/UploadBudget.h"

namespace engine {

class DrawList;
class GpuAtlas;
class Texture;

class UploadScheduler {
public:
    void setBudget(UploadBudget budget) { budget_ = std::move(budget); }

    // Sends the pictures of the list's visible quads that the atlas does not hold yet, while the
    // budget lasts when the frame may wait. False when the frame is to wait (pictures still to
    // go, or the sending ran past the budget and the drawing goes to the next frame).
    bool sendNewPictures(const DrawList& list, const Size& design, bool mayWait, GpuAtlas& atlas);
    // The atlas sent the picture: its decoded pixels go now, or with the frame for a background.
    void pictureSent(const Texture& texture);
    // Gives back the decoded pixels of the backgrounds sent since the last frame drawn.
    void releaseSentPixels();
    // The picture is gone: nothing is held for it.
    void forget(std::uint64_t id);

private:
    // Drops the decodings started ahead for pictures this frame neither sent nor still wants.
    void forgetUnwantedDecodings(const GpuAtlas& atlas);

    UploadBudget budget_;
    int framesWaited_ = 0;                       // frames in a row not drawn for pictures still to send
    std::vector<const Texture*> toSend_;         // the frame's pictures not on the card yet
    std::vector<const Texture*> keepPixels_;     // the frame's backgrounds: the letterbox colour reads them
    std::vector<const Texture*> sentPixels_;     // backgrounds sent, their pixels still held
    std::vector<const Texture*> decodingAhead_;  // decoding ahead for this renderer, not yet sent
};

}  // namespace engine
