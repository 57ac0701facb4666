// Layout files: every node key and its default, timelines, and rejection of malformed input.
#include "engine/io/LayoutReader.h"

#include <gtest/gtest.h>

#include "IoTestSupport.h"
#include "engine/io/FileUtils.h"

using engine::LayoutDesc;
using engine::LayoutNodeDesc;
using engine::parseLayout;

namespace {

// Parses text that is expected to be valid. A failure is recorded with the parser's reason and the
// text, but the function still returns, because a fatal ASSERT can't be used where a value is
// returned. The caller's own checks then run on whatever the description holds.
LayoutDesc parsed(const std::string& text) {
    LayoutDesc out;
    std::string error;
    EXPECT_TRUE(parseLayout(text, out, &error)) << error << "\n" << text;
    return out;
}

// The values for tag, anchor, scale, visible, opacity and enabled differ from the defaults checked
// in the next test, so a key that was skipped could not pass unnoticed.
TEST(LayoutReader, ReadsEveryNodeKey) {
    const LayoutDesc d = parsed(R"({"root": {
        "kind": "ImageView", "name": "bg", "tag": 42, "position": [10.5, -20], "anchor": [0, 1],
        "scale": [2, 3], "visible": false, "zOrder": -3, "size": [300, 200], "color": [1, 2, 3],
        "opacity": 128, "file": "box.png", "scale9": true, "capInsets": [4, 5, 6, 7],
        "text": "Score", "font": "BRLNSDB.TTF", "fontSize": 48, "normal": "a.png",
        "pressed": "a_hl.png", "disabled": "a_off.png", "background": "box.png", "cross": "tick.png",
        "selected": true, "enabled": false, "callback": "clickPauseBtn"}})");
    const LayoutNodeDesc& n = d.root;
    EXPECT_EQ(n.kind, "ImageView");
    EXPECT_EQ(n.name, "bg");
    EXPECT_EQ(n.tag, 42);
    EXPECT_EQ(n.position, engine::Vec2(10.5f, -20));
    EXPECT_EQ(n.anchor, engine::Vec2(0, 1));
    EXPECT_EQ(n.scale, engine::Vec2(2, 3));
    EXPECT_FALSE(n.visible);
    EXPECT_EQ(n.zOrder, -3);
    // hasSize tells a size that was given from one that was left out; the next test sees it false
    // when the key is absent.
    EXPECT_TRUE(n.hasSize);
    EXPECT_EQ(n.size, engine::Size(300, 200));
    EXPECT_EQ(n.color, (engine::Color3B{1, 2, 3}));
    EXPECT_EQ(n.opacity, 128);
    EXPECT_EQ(n.file, "box.png");
    EXPECT_TRUE(n.scale9);
    EXPECT_EQ(n.capInsets, engine::Rect(4, 5, 6, 7));
    EXPECT_EQ(n.text, "Score");
    EXPECT_EQ(n.fontName, "BRLNSDB.TTF");
    EXPECT_FLOAT_EQ(n.fontSize, 48);
    EXPECT_EQ(n.normal, "a.png");
    EXPECT_EQ(n.pressed, "a_hl.png");
    EXPECT_EQ(n.disabled, "a_off.png");
    EXPECT_EQ(n.background, "box.png");
    EXPECT_EQ(n.cross, "tick.png");
    EXPECT_TRUE(n.selected);
    EXPECT_FALSE(n.enabled);
    EXPECT_EQ(n.callbackName, "clickPauseBtn");
    // The text has no "timeline" key, and the flag says so. An empty timeline object would already
    // set it, as a later test shows.
    EXPECT_FALSE(d.hasTimeline);
}

TEST(LayoutReader, GivesTheDefaultsForAbsentKeysAndIgnoresUnknownOnes) {
    // A default-built node supplies the expected font size, so that number is not written down a
    // second time here.
    const LayoutNodeDesc defaults;
    // The three texts are a layout without a root, one with an empty root, and one with unknown
    // keys at both levels. The unknown "comment" holds an array with an object inside, which has
    // to be skipped as a whole.
    for (const char* text : {R"({})", R"({"root": {}})", R"({"version": 3, "root": {"comment": [1, {"x": 2}]}})"}) {
        SCOPED_TRACE(text);
        const LayoutDesc d = parsed(text);
        const LayoutNodeDesc& n = d.root;
        EXPECT_EQ(n.kind, "Node");
        EXPECT_EQ(n.name, "");
        EXPECT_EQ(n.tag, -1);
        EXPECT_EQ(n.position, engine::Vec2(0, 0));
        EXPECT_EQ(n.anchor, engine::Vec2(0.5f, 0.5f));
        EXPECT_EQ(n.scale, engine::Vec2(1, 1));
        EXPECT_TRUE(n.visible);
        EXPECT_FALSE(n.hasSize);
        EXPECT_EQ(n.color, engine::Color3B::WHITE);
        EXPECT_EQ(n.opacity, 255);
        EXPECT_TRUE(n.enabled);
        EXPECT_FALSE(n.selected);
        EXPECT_FLOAT_EQ(n.fontSize, defaults.fontSize);
        EXPECT_TRUE(n.children.empty());
        EXPECT_FALSE(d.hasTimeline);
    }
}

TEST(LayoutReader, KeepsChildrenInOrderAtEveryLevel) {
    const LayoutDesc d = parsed(R"({"root": {"kind": "Layer", "children": [
        {"name": "a", "kind": "Sprite", "children": [{"name": "a1"}, {"name": "a2", "kind": "Text"}]},
        {"name": "b", "kind": "Button", "scale": 0.5}]}})");
    // Fatal, because the lines below index into the children and would read past the end of a
    // shorter list.
    ASSERT_EQ(d.root.children.size(), 2u);
    const LayoutNodeDesc& a = d.root.children[0];
    EXPECT_EQ(a.name, "a");
    EXPECT_EQ(a.kind, "Sprite");
    ASSERT_EQ(a.children.size(), 2u);
    EXPECT_EQ(a.children[0].name, "a1");
    EXPECT_EQ(a.children[1].kind, "Text");
    EXPECT_EQ(d.root.children[1].name, "b");
    // A single number for "scale" applies to both axes, so 0.5 becomes (0.5, 0.5).
    EXPECT_EQ(d.root.children[1].scale, engine::Vec2(0.5f, 0.5f));
}

// The parser doesn't check "kind" against a list. A name it has no use for passes through with its
// children, so a layout is not refused because of it.
TEST(LayoutReader, KeepsAnUnknownKindAsWrittenForTheLoaderToStandIn) {
    const LayoutDesc d = parsed(R"({"root": {"children": [{"kind": "Slider", "name": "volume", "children": [{}]}]}})");
    ASSERT_EQ(d.root.children.size(), 1u);
    EXPECT_EQ(d.root.children[0].kind, "Slider");
    EXPECT_EQ(d.root.children[0].children.size(), 1u);
}

// Integers are judged by value and not by spelling: 7.0 is read as 7 and 2e2 as 200, while 1.5 is
// refused in the table of bad layouts below.
TEST(LayoutReader, AcceptsWholeNumbersWrittenWithAFraction) {
    const LayoutDesc d = parsed(R"({"root": {"tag": 7.0, "opacity": 2e2, "color": [0.0, 255, 1]}})");
    EXPECT_EQ(d.root.tag, 7);
    EXPECT_EQ(d.root.opacity, 200);
    EXPECT_EQ(d.root.color, (engine::Color3B{0, 255, 1}));
}

// The cloud's key frames are written in the order 90, 0, 45 and must come out as 0, 45, 90, each
// with its own value. Unknown keys such as "extra" are ignored in a timeline too.
TEST(LayoutReader, ReadsATimelineWithItsTracksSortedByFrame) {
    const LayoutDesc d = parsed(R"({"timeline": {"fps": 30, "duration": 90, "extra": true, "tracks": [
        {"node": "cloud", "property": "position", "frames": [
            {"frame": 90, "value": [300, 10]}, {"frame": 0, "value": [-100, 10]}, {"frame": 45, "value": [0, 20]}]},
        {"node": "sun", "property": "scale", "frames": [{"frame": 0, "value": [2]}, {"frame": 10, "value": [1, 3]}]},
        {"node": "star", "property": "visible", "frames": [{"value": [5]}, {"frame": 3, "value": [0]}]},
        {"node": "fog", "property": "opacity", "frames": [{"frame": 1, "value": [64.5]}]},
        {"node": "empty", "property": "position"}]}})");
    ASSERT_TRUE(d.hasTimeline);
    EXPECT_FLOAT_EQ(d.timeline.framesPerSecond, 30);
    EXPECT_EQ(d.timeline.durationFrames, 90);
    // Five, because the track without a "frames" key is kept as well, as a track with no key
    // frames.
    ASSERT_EQ(d.timeline.tracks.size(), 5u);
    const auto& cloud = d.timeline.tracks[0];
    EXPECT_EQ(cloud.nodeName, "cloud");
    EXPECT_EQ(cloud.property, "position");
    ASSERT_EQ(cloud.frames.size(), 3u);
    EXPECT_EQ(cloud.frames[0].frame, 0);
    EXPECT_FLOAT_EQ(cloud.frames[0].x, -100);
    EXPECT_EQ(cloud.frames[1].frame, 45);
    EXPECT_FLOAT_EQ(cloud.frames[1].y, 20);
    EXPECT_EQ(cloud.frames[2].frame, 90);
    EXPECT_FLOAT_EQ(cloud.frames[2].x, 300);
    const auto& sun = d.timeline.tracks[1];
    // In a scale track [2] fills both axes, giving x = 2 and y = 2, while [1, 3] sets them
    // separately.
    EXPECT_FLOAT_EQ(sun.frames[0].x, 2);
    EXPECT_FLOAT_EQ(sun.frames[0].y, 2);
    EXPECT_FLOAT_EQ(sun.frames[1].y, 3);
    const auto& star = d.timeline.tracks[2];
    // The star's first key frame has no "frame" key and so counts as frame 0.
    EXPECT_EQ(star.frames[0].frame, 0);
    // A visible track holds only on and off: the 5 in the file is turned into 1, and 0 stays 0.
    EXPECT_FLOAT_EQ(star.frames[0].x, 1);
    EXPECT_FLOAT_EQ(star.frames[1].x, 0);
    // Opacity in a track may have a fraction, here 64.5, unlike a node's own "opacity", which must
    // be an integer.
    EXPECT_FLOAT_EQ(d.timeline.tracks[3].frames[0].x, 64.5f);
    EXPECT_TRUE(d.timeline.tracks[4].frames.empty());
}

TEST(LayoutReader, ATimelineDefaultsToSixtyFramesPerSecondAndNoFrames) {
    // An empty object is enough to make hasTimeline true; the flag depends on the key being there,
    // not on any tracks.
    const LayoutDesc d = parsed(R"({"timeline": {}})");
    EXPECT_TRUE(d.hasTimeline);
    EXPECT_FLOAT_EQ(d.timeline.framesPerSecond, 60);
    EXPECT_EQ(d.timeline.durationFrames, 0);
    EXPECT_TRUE(d.timeline.tracks.empty());
}

// One malformed layout and the reason parseLayout must give for it.
struct BadLayout {
    const char* text;
    const char* reason;  // the whole reason, or its start when it ends with '*'
};

TEST(LayoutReader, RejectsWrongTypesWithAReasonAndLeavesTheOutputAlone) {
    // Each reason about a value starts with the path to it, as in root.children[1].name. Some
    // numbers sit just past a limit: 4294967296 would become 0 if cut to 32 bits, -2147483649 is
    // one below the smallest 32-bit integer, and 1e39 fits a double but is above the largest
    // float, about 3.4e38. The byte \xff near the end can't occur in UTF-8, so that text is not
    // valid JSON.
    const BadLayout cases[] = {
        {R"([])", "the layout is not a JSON object"},
        {R"({"root": []})", "root: expected a node object"},
        {R"({"root": {"kind": 3}})", "root.kind: expected a string"},
        {R"({"root": {"name": null}})", "root.name: expected a string"},
        {R"({"root": {"tag": 1.5}})", "root.tag: expected an integer"},
        {R"({"root": {"tag": 4294967296}})", "root.tag: expected an integer"},
        {R"({"root": {"tag": -2147483649}})", "root.tag: expected an integer"},
        {R"({"root": {"tag": "3"}})", "root.tag: expected an integer"},
        {R"({"root": {"position": [1]}})", "root.position: expected an array of 2 numbers"},
        {R"({"root": {"position": [1, 2, 3]}})", "root.position: expected an array of 2 numbers"},
        {R"({"root": {"position": [1, "2"]}})", "root.position[1]: expected a finite number"},
        {R"({"root": {"anchor": {"x": 0}}})", "root.anchor: expected an array of 2 numbers"},
        {R"({"root": {"scale": true}})", "root.scale: expected an array of 2 numbers"},
        {R"({"root": {"scale": 1e39}})", "root.scale: expected a finite number"},
        {R"({"root": {"visible": 1}})", "root.visible: expected true or false"},
        {R"({"root": {"zOrder": false}})", "root.zOrder: expected an integer"},
        {R"({"root": {"size": [1, null]}})", "root.size[1]: expected a finite number"},
        {R"({"root": {"color": [0, 0, 300]}})", "root.color[2]: expected an integer from 0 to 255"},
        {R"({"root": {"color": [0, 0]}})", "root.color: expected an array of 3 integers"},
        {R"({"root": {"opacity": 256}})", "root.opacity: expected an integer from 0 to 255"},
        {R"({"root": {"opacity": -1}})", "root.opacity: expected an integer from 0 to 255"},
        {R"({"root": {"file": 5}})", "root.file: expected a string"},
        {R"({"root": {"scale9": "yes"}})", "root.scale9: expected true or false"},
        {R"({"root": {"capInsets": [1, 2, 3]}})", "root.capInsets: expected an array of 4 numbers"},
        {R"({"root": {"fontSize": "big"}})", "root.fontSize: expected a finite number"},
        {R"({"root": {"callback": ["clickPauseBtn"]}})", "root.callback: expected a string"},
        {R"({"root": {"selected": 0}})", "root.selected: expected true or false"},
        {R"({"root": {"children": {}}})", "root.children: expected an array of nodes"},
        {R"({"root": {"children": [{}, {"name": 3}]}})", "root.children[1].name: expected a string"},
        {R"({"root": {"children": [7]}})", "root.children[0]: expected a node object"},
        {R"({"timeline": 1})", "timeline: expected a timeline object"},
        {R"({"timeline": {"fps": 0}})", "timeline.fps: expected a frame rate above 0"},
        {R"({"timeline": {"fps": "60"}})", "timeline.fps: expected a finite number"},
        {R"({"timeline": {"duration": -1}})", "timeline.duration: expected an integer from 0 to 2147483647"},
        {R"({"timeline": {"tracks": {}}})", "timeline.tracks: expected an array of tracks"},
        {R"({"timeline": {"tracks": [{"property": "position"}]}})", "timeline.tracks[0]: a track needs a node name"},
        {R"({"timeline": {"tracks": [{"node": "a"}]}})", "timeline.tracks[0]: a track needs a property"},
        {R"({"timeline": {"tracks": [{"node": "a", "property": "rotation"}]}})",
         "timeline.tracks[0].property: unknown property \"rotation\""},
        {R"({"timeline": {"tracks": [{"node": "a", "property": "position", "frames": {}}]}})",
         "timeline.tracks[0].frames: expected an array of key frames"},
        {R"({"timeline": {"tracks": [{"node": "a", "property": "position", "frames": [{"frame": 1}]}]}})",
         "timeline.tracks[0].frames[0]: a key frame needs a value"},
        {R"({"timeline": {"tracks": [{"node": "a", "property": "position", "frames": [{"frame": -1, "value": [0, 0]}]}]}})",
         "timeline.tracks[0].frames[0].frame: expected an integer from 0 to 2147483647"},
        {R"({"timeline": {"tracks": [{"node": "a", "property": "position", "frames": [{"value": [0]}]}]}})",
         "timeline.tracks[0].frames[0].value: expected an array of 2 numbers"},
        {R"({"timeline": {"tracks": [{"node": "a", "property": "scale", "frames": [{"value": [1, 2, 3]}]}]}})",
         "timeline.tracks[0].frames[0].value: expected [s] or [sx, sy]"},
        {R"({"timeline": {"tracks": [{"node": "a", "property": "visible", "frames": [{"value": true}]}]}})",
         "timeline.tracks[0].frames[0].value: expected an array of 1 numbers"},
        {R"({"timeline": {"tracks": [{"node": "a", "property": "opacity", "frames": [{"value": [300]}]}]}})",
         "timeline.tracks[0].frames[0].value: expected an opacity from 0 to 255"},
        {R"({"root": {"name": "a"})", "not JSON: *"},
        {"", "not JSON: *"},
        {"{\"root\": {\"name\": \"\xff\"}}", "not JSON: *"},
    };
    for (const BadLayout& c : cases) {
        SCOPED_TRACE(c.text);
        LayoutDesc out;
        // Marks the output before the call. A parser that filled it in while reading would have
        // changed the name or the timeline flag by the time it met the error.
        out.root.name = "untouched";
        std::string reason;
        EXPECT_FALSE(parseLayout(c.text, out, &reason));
        const std::string expected = c.reason;
        // back() needs a non-empty string, so a new case must come with a reason. With '*' at the
        // end, only the text before it is compared, which leaves the rest of the message open.
        if (expected.back() == '*')
            EXPECT_EQ(reason.substr(0, expected.size() - 1), expected.substr(0, expected.size() - 1)) << reason;
        else
            EXPECT_EQ(reason, expected);
        EXPECT_EQ(out.root.name, "untouched");
        EXPECT_FALSE(out.hasTimeline);
    }
}

// Builds a chain of depth nodes with one child each and an empty leaf at the end, so the result
// has depth + 1 levels. For a depth of 1 it is {"root": {"name": "n", "children": [{}]}}. The
// second loop closes the array and the object of each parent.
std::string nestedNodes(int depth) {
    std::string text = R"({"root": )";
    for (int i = 0; i < depth; ++i) text += R"({"name": "n", "children": [)";
    text += "{}";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "}";
}

TEST(LayoutReader, AcceptsNodesSixtyFourLevelsDeepButNoDeeper) {
    LayoutDesc out;
    std::string reason;
    EXPECT_TRUE(parseLayout(nestedNodes(63), out, &reason)) << reason;  // 63 parents and the leaf
    int levels = 1;
    // Follows the first child down to the leaf. The count starts at 1 for the root and grows by
    // one for each of the 63 steps, which makes 64.
    for (const LayoutNodeDesc* n = &out.root; !n->children.empty(); n = &n->children[0]) ++levels;
    EXPECT_EQ(levels, 64);
    // One parent more makes 65 levels. The text then has 130 brackets open at its deepest point (1
    // outer, 2 for each of 64 parents, 1 for the leaf), still under the general limit of 256, so
    // it is the node limit that answers.
    EXPECT_FALSE(parseLayout(nestedNodes(64), out, &reason));
    // Drops the path in front of the first ": ", which names every level on the way down and would
    // be very long to spell out.
    EXPECT_EQ(reason.substr(reason.find(": ")), ": nodes nested deeper than 64 levels");
}

TEST(LayoutReader, RefusesHostileNestingWithoutExhaustingTheStack) {
    // Arrays and objects are tried separately, since both kinds of nesting must count towards the
    // limit.
    for (const char* open : {"[", "{\"a\":"}) {
        std::string text;
        // None of the brackets is closed, so the text is broken JSON as well. The reason expected
        // below is the nesting one, which means the depth has to be noticed before the missing
        // ends are reported.
        for (int i = 0; i < 200000; ++i) text += open;
        LayoutDesc out;
        std::string reason;
        EXPECT_FALSE(parseLayout(text, out, &reason));
        EXPECT_EQ(reason, "nested deeper than 256 levels");
    }
}

TEST(LayoutReader, CountsBracketsInsideStringsAsText) {
    // 1000 brackets are far above the limit of 256, so the layout would be refused if those inside
    // a string were counted.
    const std::string brackets(1000, '[');
    // After the brackets the string holds an escaped quote and a brace. A depth count that took \"
    // for the end of the string would treat the brace as real nesting and lose track of what is
    // text.
    const LayoutDesc d = parsed(R"({"root": {"text": ")" + brackets + R"(\"{"}})");
    EXPECT_EQ(d.root.text, brackets + "\"{");
}

// readLayout looks files up through the process-wide FileUtils, so its root and search list are
// pointed at a temporary tree for each test. The writable folder is not changed here and so is not
// saved.
class ReadLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils& f = engine::FileUtils::getInstance();
        // Both settings are read before the setters below, otherwise TearDown would restore the
        // temporary values.
        savedRoot_ = f.getResourceRoot();
        savedPaths_ = f.getSearchPaths();
        f.setResourceRoot(tree_.path());
        // res/phone comes before res, so a layout present in both is read from the phone folder.
        f.setSearchPaths({"res/phone/", "res"});
    }
    // Restores the settings while tree_ still exists; the folder is deleted only when the fixture
    // is destroyed afterwards.
    void TearDown() override {
        engine::FileUtils& f = engine::FileUtils::getInstance();
        f.setResourceRoot(savedRoot_);
        f.setSearchPaths(savedPaths_);
    }
    iotest::TempFolder tree_;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

TEST_F(ReadLayoutTest, ReadsTheFileOfTheBaseNameThroughTheSearchOrder) {
    iotest::writeFile(tree_ / "res/pauseLayer.json", R"({"root": {"name": "generic"}})");
    iotest::writeFile(tree_ / "res/phone/pauseLayer.json", R"({"root": {"name": "phone"}})");
    iotest::LogCapture log;
    LayoutDesc out;
    // ".json" is added to a bare base name. The second call already carries it and must reach the
    // same file, not look for "pauseLayer.json.json".
    ASSERT_TRUE(engine::readLayout("pauseLayer", out));
    EXPECT_EQ(out.root.name, "phone");
    ASSERT_TRUE(engine::readLayout("pauseLayer.json", out));
    EXPECT_EQ(out.root.name, "phone");
    // A successful read logs nothing, so a line in the debug log always points to a layout that
    // failed to load.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ReadLayoutTest, LogsOneLineForAMissingLayout) {
    iotest::LogCapture log;
    LayoutDesc out;
    EXPECT_FALSE(engine::readLayout("MainScene", out));
    // Compares the whole list, so a second line would fail the test too. The message gives the
    // name with ".json" added, as it was searched for.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"layout: cannot find MainScene.json"});
}

TEST_F(ReadLayoutTest, LogsOneLineWithThePathAndReasonForABrokenLayout) {
    iotest::writeFile(tree_ / "res/alertLayer.json", R"({"root": {"opacity": "half"}})");
    iotest::LogCapture log;
    LayoutDesc out;
    EXPECT_FALSE(engine::readLayout("alertLayer", out));
    // The line holds the full path of the file that was found, here in res because res/phone has
    // none, followed by the parser's reason. With several folders to search, the path shows which
    // copy is broken.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"layout: " + (tree_ / "res/alertLayer.json") +
                                                    ": root.opacity: expected an integer from 0 to 255"});
}

}  // namespace
