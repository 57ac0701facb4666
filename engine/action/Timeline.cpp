// Playing a layout's key-frame timeline on the nodes under the node it runs on.
#include "engine/action/Timeline.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

constexpr float kDefaultFramesPerSecond = 60;

struct TrackValue {
    float x, y;
};

// The value of a sorted track at a frame: linear between key frames, or stepped (the last key
// frame at or before the frame), held flat before the first and after the last.
TrackValue valueAt(const std::vector<TimelineKeyFrame>& frames, double frame, bool stepped) {
    if (frame <= frames.front().frame) return {frames.front().x, frames.front().y};
    if (frame >= frames.back().frame) return {frames.back().x, frames.back().y};
    // The first key frame after `frame`; the one before it is at or before `frame`.
    const auto next = std::upper_bound(frames.begin(), frames.end(), frame,
                                       [](double f, const TimelineKeyFrame& k) { return f < k.frame; });
    const TimelineKeyFrame& b = *next;
    const TimelineKeyFrame& a = *(next - 1);
    if (stepped) return {a.x, a.y};
    const double t = (frame - a.frame) / static_cast<double>(b.frame - a.frame);
    return {static_cast<float>(a.x + (b.x - a.x) * t), static_cast<float>(a.y + (b.y - a.y) * t)};
}

}  // namespace

Timeline* Timeline::createFromLayout(const std::string& baseName) {
    LayoutDesc layout;
    if (!readLayout(baseName, layout)) return nullptr;  // readLayout has logged why
    if (!layout.hasTimeline) {
        log("timeline: layout %s has no timeline", baseName.c_str());
        return nullptr;
    }
    return create(layout.timeline);
}

Timeline* Timeline::create(const TimelineDesc& desc) {
    auto* timeline = new Timeline();
    timeline->desc_ = desc;
    TimelineDesc& d = timeline->desc_;
    if (!(d.framesPerSecond > 0) || !std::isfinite(d.framesPerSecond)) {
        log("timeline: frame rate %g is not usable; playing at %g", static_cast<double>(d.framesPerSecond),
            static_cast<double>(kDefaultFramesPerSecond));
        d.framesPerSecond = kDefaultFramesPerSecond;
    }
    d.durationFrames = std::max(d.durationFrames, 0);
    for (TimelineTrack& track : d.tracks)
        std::stable_sort(track.frames.begin(), track.frames.end(),
                         [](const TimelineKeyFrame& a, const TimelineKeyFrame& b) { return a.frame < b.frame; });
    timeline->autorelease();
    return timeline;
}

Timeline::~Timeline() { releaseNodes(); }

void Timeline::releaseNodes() {
    for (Node* node : nodes_)
        if (node) node->release();
    nodes_.clear();
}

void Timeline::gotoFrameAndPlay(int startFrame, bool loop) {
    startFrame_ = std::clamp(startFrame, 0, desc_.durationFrames);
    frame_ = startFrame_;
    loop_ = loop;
    playing_ = true;
    if (target_) apply(frame_);
}

int Timeline::getCurrentFrame() const { return static_cast<int>(std::floor(frame_)); }

void Timeline::startWithTarget(Node* target) {
    releaseNodes();
    Action::startWithTarget(target);
    if (!target) return;
    std::set<std::string> missing;
    nodes_.reserve(desc_.tracks.size());
    for (const TimelineTrack& track : desc_.tracks) {
        Node* node = target->findDescendantByName(track.nodeName);
        if (!node && target->getName() == track.nodeName) node = target;
        if (node)
            node->retain();
        else if (missing.insert(track.nodeName).second)
            log("timeline: no node named \"%s\" under the root", track.nodeName.c_str());
        nodes_.push_back(node);
    }
    apply(frame_);
}

void Timeline::stop() {
    releaseNodes();
    Action::stop();
}

void Timeline::step(float dt) {
    if (!target_ || !playing_ || !(dt > 0) || !std::isfinite(dt)) return;
    frame_ += static_cast<double>(dt) * desc_.framesPerSecond;
    const double end = desc_.durationFrames;
    if (frame_ >= end) {
        if (loop_) {
            // Wrap by the loop's length so a long frame (or a long pause) lands where it would have.
            const double length = end - startFrame_;
            frame_ = length > 0 ? startFrame_ + std::fmod(frame_ - startFrame_, length) : startFrame_;
        } else {
            frame_ = end;
            playing_ = false;
        }
    }
    apply(frame_);
}

bool Timeline::isDone() const { return !loop_ && !playing_; }

void Timeline::apply(double frame) {
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        Node* node = nodes_[i];
        const TimelineTrack& track = desc_.tracks[i];
        if (!node || track.frames.empty()) continue;
        const bool stepped = track.property == "visible";
        const TrackValue v = valueAt(track.frames, frame, stepped);
        if (track.property == "position") {
            node->setPosition(Vec2(v.x, v.y));
        } else if (track.property == "scale") {
            // The one-argument form is the overridable one; use it whenever it says the same.
            if (v.x == v.y)
                node->setScale(v.x);
            else
                node->setScale(v.x, v.y);
        } else if (track.property == "opacity") {
            node->setOpacity(static_cast<std::uint8_t>(std::lround(std::clamp(v.x, 0.0f, 255.0f))));
        } else if (stepped) {
            node->setVisible(v.x != 0);
        }
    }
}

}  // namespace engine
