// Layout files: our own JSON format (documented in docs/formats.md) describing a node tree
// with kinds, names, per-node properties and stored callback names, plus an optional
// animation timeline. This is the plain-data side (parse, no nodes), so it can be tested and
// fuzzed alone; engine/ui/LayoutLoader builds nodes from it.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

struct LayoutNodeDesc {
    std::string kind = "Node";  // Node, Layer, LayerColor, Sprite, ImageView, Text, Button, CheckBox, Particle
    std::string name;
    int tag = -1;
    Vec2 position;
    Vec2 anchor{0.5f, 0.5f};
    Vec2 scale{1, 1};
    bool visible = true;
    int zOrder = 0;
    bool hasSize = false;
    Size size;
    Color3B color;
    int opacity = 255;
    // Sprite, ImageView: picture; Particle: description file.
    std::string file;
    bool scale9 = false;
    Rect capInsets;
    // Text.
    std::string text;
    std::string fontName;
    float fontSize = 24;
    // Button: pictures; CheckBox: background (normal), cross (selected mark).
    std::string normal, pressed, disabled;
    std::string background, cross;
    bool selected = false;
    bool enabled = true;
    std::string callbackName;
    std::vector<LayoutNodeDesc> children;
};

struct TimelineKeyFrame {
    int frame = 0;
    float x = 0, y = 0;  // position x,y; scale x,y; visible: x != 0; opacity: x
};

struct TimelineTrack {
    std::string nodeName;                  // a node anywhere under the root, by name
    std::string property;                  // "position", "scale", "visible", "opacity"
    std::vector<TimelineKeyFrame> frames;  // sorted by frame
};

struct TimelineDesc {
    float framesPerSecond = 60;
    int durationFrames = 0;
    std::vector<TimelineTrack> tracks;
};

struct LayoutDesc {
    LayoutNodeDesc root;
    bool hasTimeline = false;
    TimelineDesc timeline;
};

// Parses the text of a layout file; false (with a reason) when it is not one.
bool parseLayout(const std::string& text, LayoutDesc& out, std::string* error = nullptr);
// Reads "<baseName>.json" through the search order and parses it; false with one log line.
bool readLayout(const std::string& baseName, LayoutDesc& out);

}  // namespace engine
