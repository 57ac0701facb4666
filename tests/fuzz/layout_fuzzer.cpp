// Fuzzes the layout reader: any text either parses into a description that keeps the reader's
// promises, or fails with a reason; it never crashes, leaks or recurses without bound.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "engine/io/LayoutReader.h"

namespace {

void checkNode(const engine::LayoutNodeDesc& node, int depth) {
    FUZZ_CHECK(depth <= 64);
    for (float v :
         {node.position.x, node.position.y, node.anchor.x, node.anchor.y, node.scale.x, node.scale.y, node.size.width,
          node.size.height, node.fontSize, node.capInsets.origin.x, node.capInsets.size.height})
        FUZZ_CHECK(std::isfinite(v));
    FUZZ_CHECK(node.opacity >= 0 && node.opacity <= 255);
    for (const engine::LayoutNodeDesc& child : node.children) checkNode(child, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::LayoutDesc out;
    out.root.name = "before";
    std::string error;
    if (!engine::parseLayout(text, out, &error)) {
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(out.root.name == "before");  // a failed parse leaves the output alone
        return 0;
    }
    checkNode(out.root, 1);
    if (out.hasTimeline) {
        FUZZ_CHECK(out.timeline.framesPerSecond > 0);
        FUZZ_CHECK(out.timeline.durationFrames >= 0);
        for (const engine::TimelineTrack& track : out.timeline.tracks) {
            for (std::size_t i = 0; i < track.frames.size(); ++i) {
                FUZZ_CHECK(track.frames[i].frame >= 0);
                if (i > 0) FUZZ_CHECK(track.frames[i - 1].frame <= track.frames[i].frame);
                if (track.property == "opacity") FUZZ_CHECK(track.frames[i].x >= 0 && track.frames[i].x <= 255);
                if (track.property == "visible") FUZZ_CHECK(track.frames[i].x == 0 || track.frames[i].x == 1);
            }
        }
    }
    // Reading is a function of the text alone.
    engine::LayoutDesc again;
    FUZZ_CHECK(engine::parseLayout(text, again));
    FUZZ_CHECK(again.root.name == out.root.name && again.root.children.size() == out.root.children.size());
    return 0;
}
