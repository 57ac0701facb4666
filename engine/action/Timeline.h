// An animation timeline stored in a layout file: key frames of position, scale, visibility
// and opacity for named nodes under the layout's root, at a frame rate. Run on the root with
// runAction; it plays from a start frame, once or in a loop. The file format is described in
// docs/formats.md. The animated nodes are looked up by name when the timeline starts and are
// retained until it stops, so removing one mid-play is safe.
#pragma once

#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "engine/io/LayoutReader.h"

namespace engine {

class Timeline : public Action {
public:
    // The timeline of a layout by base name; null (and one log line) when the layout has none.
    static Timeline* createFromLayout(const std::string& baseName);
    static Timeline* create(const TimelineDesc& desc);

    // Plays from frame `startFrame`; loop: start again from it after the last frame.
    void gotoFrameAndPlay(int startFrame, bool loop);
    int getCurrentFrame() const;
    int getDuration() const { return desc_.durationFrames; }

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // False while looping; true once a single play has reached the last frame.
    bool isDone() const override;
    void stop() override;
    ~Timeline() override;

private:
    void apply(double frame);
    void releaseNodes();
    TimelineDesc desc_;
    std::vector<Node*> nodes_;  // per track, retained; null when the node was not found
    double frame_ = 0;
    int startFrame_ = 0;
    bool loop_ = false;
    bool playing_ = true;
};

}  // namespace engine
