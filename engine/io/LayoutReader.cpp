// Reading layout files: JSON into plain node and timeline descriptions, with every type checked.
#include "engine/io/LayoutReader.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <exception>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Bounds the recursion in Reader::node. The root counts as level 1, so 64 levels are accepted and
// a node on the 65th is refused.
constexpr int kMaxNodeDepth = 64;
// Counts every open bracket, not nodes. Each node level takes two, its object and the `children`
// array around the next, so a node at level 64 sits 128 brackets deep and Reader::node reports too
// many node levels well before this limit is met.
constexpr int kMaxJsonDepth = 256;
// 16 * 1048576 = 16777216 bytes. The message in parseDocument spells the figure out by hand, so
// change both together.
constexpr std::size_t kMaxLayoutSize = 16u << 20;

// The track properties accepted by Reader::track. Reader::keyFrame handles the first three by name
// and takes whatever remains as opacity, so a new name here needs its own branch there.
const char* const kProperties[] = {"position", "scale", "visible", "opacity"};

// The parser keeps its own stack, but the tree it builds and our walk over it do not: refuse
// anything nested deeper than a layout ever needs before building it.
bool nestingWithinLimit(const std::string& text) {
    int depth = 0;
    // Brackets inside a string are text, not nesting, so the scan has to know when it is in one.
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped whatever it is. In "a\"[" the escaped
            // quote does not close the string, and the bracket after it is not counted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Depth 256 passes; the bracket that would make it 257 ends the scan.
            if (++depth > kMaxJsonDepth) return false;
        } else if (c == ']' || c == '}') {
            // Closers are not matched with their openers here; badly paired brackets are left for
            // the parser to reject.
            --depth;
        }
    }
    return true;
}

// Collects the parser's own message for a text that is not JSON.
class ErrorCollector : public nlohmann::json_sax<Json> {
public:
    // Stays empty unless the parser calls parse_error.
    std::string message;
    // This and the handlers below ignore their values and return true, which tells the parser to
    // carry on until it meets the error.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // The text is copied because the exception belongs to the parser; returning false ends the
    // parse.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        message = ex.what();
        return false;
    }
};

// Walks the parsed document; the first type error stops it with a reason naming the place.
class Reader {
public:
    // Holds the reason for the failure that stopped the walk. Callers return as soon as a step
    // gives false, so nothing later overwrites it.
    std::string error;

    // Always returns false, so a check can record its reason and leave in one statement.
    bool fail(const std::string& path, const std::string& what) {
        error = path + ": " + what;
        return false;
    }

    static bool toFloat(const Json& v, float& out) {
        if (!v.is_number()) return false;
        const double d = v.get<double>();
        // JSON numbers are read as doubles. A value such as 1e300 is finite there but beyond
        // float's range, and converting it would be undefined, so it is refused first.
        if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
        out = static_cast<float>(d);
        return true;
    }

    // Accepts whole numbers however they are written: 3 and 3.0 both give 3, while 3.5 and
    // anything outside int's range are refused. `out` is written only on success.
    static bool toInt(const Json& v, int& out) {
        // Tested first because the library's is_number_integer is also true for unsigned values,
        // and one above the int64 range would change its value when read as signed.
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(INT_MAX)) return false;
            out = static_cast<int>(u);
            return true;
        }
        if (v.is_number_integer()) {
            const auto i = v.get<std::int64_t>();
            if (i < INT_MIN || i > INT_MAX) return false;
            out = static_cast<int>(i);
            return true;
        }
        if (v.is_number_float()) {
            const double d = v.get<double>();
            // The range is checked while the value is still a double, since converting an
            // out-of-range double to int is undefined.
            if (!std::isfinite(d) || d != std::floor(d) || d < INT_MIN || d > INT_MAX) return false;
            out = static_cast<int>(d);
            return true;
        }
        return false;
    }

    // A fixed-length array of numbers.
    bool floats(const Json& v, const std::string& path, float* out, std::size_t count) {
        // The length must match exactly; [1, 2, 3] is refused for a pair. On a bad element the
        // earlier ones are already in `out`, which is why callers pass a scratch array and copy it
        // only on success.
        if (!v.is_array() || v.size() != count)
            return fail(path, "expected an array of " + std::to_string(count) + " numbers");
        for (std::size_t i = 0; i < count; ++i)
            if (!toFloat(v[i], out[i])) return fail(path + "[" + std::to_string(i) + "]", "expected a finite number");
        return true;
    }

    bool number(const Json& v, const std::string& path, float& out) {
        return toFloat(v, out) || fail(path, "expected a finite number");
    }
    bool integer(const Json& v, const std::string& path, int& out) {
        return toInt(v, out) || fail(path, "expected an integer");
    }
    bool integerIn(const Json& v, const std::string& path, int low, int high, int& out) {
        // Read into a local first, so a number out of range never reaches `out`. Both bounds are
        // inclusive.
        int i = 0;
        if (!toInt(v, i) || i < low || i > high)
            return fail(path, "expected an integer from " + std::to_string(low) + " to " + std::to_string(high));
        out = i;
        return true;
    }
    bool boolean(const Json& v, const std::string& path, bool& out) {
        if (!v.is_boolean()) return fail(path, "expected true or false");
        out = v.get<bool>();
        return true;
    }
    bool string(const Json& v, const std::string& path, std::string& out) {
        if (!v.is_string()) return fail(path, "expected a string");
        out = v.get<std::string>();
        return true;
    }

    // Fills `out` from one JSON object and calls itself for each child. Keys that are absent keep
    // the defaults of LayoutNodeDesc, and a key matching no branch is ignored. On false `out` may
    // be half filled; parseDocument then throws the whole description away.
    bool node(const Json& j, const std::string& path, int depth, LayoutNodeDesc& out) {
        if (!j.is_object()) return fail(path, "expected a node object");
        // Checked before any key is read, so the recursion stops at the limit.
        if (depth > kMaxNodeDepth)
            return fail(path, "nodes nested deeper than " + std::to_string(kMaxNodeDepth) + " levels");
        // The library's default object type keeps keys sorted, so with several mistakes in one
        // node the one reported is the first by key name, not by place in the file.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const Json& v = it.value();
            // The place named in an error grows with the walk, for example
            // "root.children[2].position".
            std::string at = path;
            at.append(".").append(key);
            bool ok = true;
            if (key == "kind") {
                // Kept as written: the loader stands an unknown kind in with a plain node and a
                // log line, so one odd node does not cost the whole screen.
                ok = string(v, at, out.kind);
            } else if (key == "name") {
                ok = string(v, at, out.name);
            } else if (key == "tag") {
                ok = integer(v, at, out.tag);
            } else if (key == "position") {
                float p[2] = {0, 0};
                ok = floats(v, at, p, 2);
                if (ok) out.position = {p[0], p[1]};
            } else if (key == "anchor") {
                float p[2] = {0, 0};
                ok = floats(v, at, p, 2);
                if (ok) out.anchor = {p[0], p[1]};
            } else if (key == "scale") {
                float s[2] = {1, 1};
                // A single number scales both axes, so 2 and [2, 2] mean the same. Key frames
                // differ: there a uniform scale is written [2].
                if (v.is_number()) {
                    ok = number(v, at, s[0]);
                    s[1] = s[0];
                } else {
                    ok = floats(v, at, s, 2);
                }
                if (ok) out.scale = {s[0], s[1]};
            } else if (key == "visible") {
                ok = boolean(v, at, out.visible);
            } else if (key == "zOrder") {
                ok = integer(v, at, out.zOrder);
            } else if (key == "size") {
                float s[2] = {0, 0};
                ok = floats(v, at, s, 2);
                if (ok) {
                    out.size = {s[0], s[1]};
                    // Lets the reader of the description tell a size given as [0, 0] from no size
                    // at all.
                    out.hasSize = true;
                }
            } else if (key == "color") {
                if (!v.is_array() || v.size() != 3) {
                    ok = fail(at, "expected an array of 3 integers");
                } else {
                    // Held as ints until the range is checked, because a byte would turn 256 into
                    // 0 without notice.
                    int c[3] = {0, 0, 0};
                    // Stops at the first bad component, so the error names that one.
                    for (std::size_t i = 0; ok && i < 3; ++i)
                        ok = integerIn(v[i], at + "[" + std::to_string(i) + "]", 0, 255, c[i]);
                    if (ok)
                        out.color = {static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]),
                                     static_cast<std::uint8_t>(c[2])};
                }
            } else if (key == "opacity") {
                ok = integerIn(v, at, 0, 255, out.opacity);
            } else if (key == "file") {
                ok = string(v, at, out.file);
            } else if (key == "scale9") {
                ok = boolean(v, at, out.scale9);
            } else if (key == "capInsets") {
                float r[4] = {0, 0, 0, 0};
                ok = floats(v, at, r, 4);
                if (ok) out.capInsets = Rect(r[0], r[1], r[2], r[3]);
            } else if (key == "text") {
                ok = string(v, at, out.text);
            } else if (key == "font") {
                ok = string(v, at, out.fontName);
            } else if (key == "fontSize") {
                ok = number(v, at, out.fontSize);
            } else if (key == "normal") {
                ok = string(v, at, out.normal);
            } else if (key == "pressed") {
                ok = string(v, at, out.pressed);
            } else if (key == "disabled") {
                ok = string(v, at, out.disabled);
            } else if (key == "background") {
                ok = string(v, at, out.background);
            } else if (key == "cross") {
                ok = string(v, at, out.cross);
            } else if (key == "selected") {
                ok = boolean(v, at, out.selected);
            } else if (key == "enabled") {
                ok = boolean(v, at, out.enabled);
            } else if (key == "callback") {
                ok = string(v, at, out.callbackName);
            } else if (key == "children") {
                if (!v.is_array()) {
                    ok = fail(at, "expected an array of nodes");
                } else {
                    // Sized once before the loop, so the references handed to the recursive calls
                    // stay valid while the children are filled.
                    out.children.resize(v.size());
                    for (std::size_t i = 0; ok && i < v.size(); ++i)
                        ok = node(v[i], at + "[" + std::to_string(i) + "]", depth + 1, out.children[i]);
                }
            }
            // One exit for all branches; the branch that failed has already set `error`.
            if (!ok) return false;
        }
        return true;
    }

    // `property` decides the shape of `value`, so the caller must have checked it against
    // kProperties. A missing `frame` leaves the key at frame 0, but a missing `value` is an error.
    bool keyFrame(const Json& j, const std::string& path, const std::string& property, TimelineKeyFrame& out) {
        if (!j.is_object()) return fail(path, "expected a key frame object");
        if (const auto f = j.find("frame"); f != j.end() && !integerIn(*f, path + ".frame", 0, INT_MAX, out.frame))
            return false;
        const auto value = j.find("value");
        if (value == j.end()) return fail(path, "a key frame needs a value");
        const std::string at = path + ".value";
        // The second number stays 0 for visible and opacity, which use only x.
        float v[2] = {0, 0};
        if (property == "position") {
            if (!floats(*value, at, v, 2)) return false;
        } else if (property == "scale") {
            // Anything but an array counts as length 0 and so gets the message about the two
            // accepted forms.
            const std::size_t n = value->is_array() ? value->size() : 0;
            if (n != 1 && n != 2) return fail(at, "expected [s] or [sx, sy]");
            if (!floats(*value, at, v, n)) return false;
            // A one-number scale is uniform: [1.5] is stored as x 1.5 and y 1.5.
            if (n == 1) v[1] = v[0];
        } else if (property == "visible") {
            if (!floats(*value, at, v, 1)) return false;
            // Visibility is written as a number in an array, not as true or false. Any nonzero
            // number becomes 1, so [0.2] means shown.
            v[0] = v[0] != 0 ? 1.0f : 0.0f;
        } else {  // opacity
            if (!floats(*value, at, v, 1)) return false;
            // Fractions are allowed here, unlike a node's own opacity, which must be an integer.
            if (v[0] < 0 || v[0] > 255) return fail(at, "expected an opacity from 0 to 255");
        }
        out.x = v[0];
        out.y = v[1];
        return true;
    }

    // Node and property are read before the frames, because keyFrame needs the property to know
    // what a value looks like. A track without `frames` is accepted and stays empty.
    bool track(const Json& j, const std::string& path, TimelineTrack& out) {
        if (!j.is_object()) return fail(path, "expected a track object");
        const auto node = j.find("node");
        if (node == j.end()) return fail(path, "a track needs a node name");
        if (!string(*node, path + ".node", out.nodeName)) return false;
        const auto property = j.find("property");
        if (property == j.end()) return fail(path, "a track needs a property");
        if (!string(*property, path + ".property", out.property)) return false;
        if (std::none_of(std::begin(kProperties), std::end(kProperties),
                         [&](const char* p) { return out.property == p; }))
            return fail(path + ".property", "unknown property " + quoteForLog(out.property));
        if (const auto frames = j.find("frames"); frames != j.end()) {
            if (!frames->is_array()) return fail(path + ".frames", "expected an array of key frames");
            out.frames.resize(frames->size());
            for (std::size_t i = 0; i < frames->size(); ++i)
                if (!keyFrame((*frames)[i], path + ".frames[" + std::to_string(i) + "]", out.property, out.frames[i]))
                    return false;
            // Files may list key frames in any order, but TimelineTrack promises them sorted. The
            // stable sort keeps keys on the same frame in file order: frames 10, 0, 10 become 0,
            // then the first 10, then the second.
            std::stable_sort(out.frames.begin(), out.frames.end(),
                             [](const TimelineKeyFrame& a, const TimelineKeyFrame& b) { return a.frame < b.frame; });
        }
        return true;
    }

    // Every key is optional: without them the rate stays 60, the duration 0 and the track list
    // empty.
    bool timeline(const Json& j, const std::string& path, TimelineDesc& out) {
        if (!j.is_object()) return fail(path, "expected a timeline object");
        if (const auto fps = j.find("fps"); fps != j.end()) {
            if (!number(*fps, path + ".fps", out.framesPerSecond)) return false;
            // Zero is refused along with negative rates, so a parsed timeline always has a
            // positive one.
            if (out.framesPerSecond <= 0) return fail(path + ".fps", "expected a frame rate above 0");
        }
        if (const auto d = j.find("duration");
            d != j.end() && !integerIn(*d, path + ".duration", 0, INT_MAX, out.durationFrames))
            return false;
        if (const auto tracks = j.find("tracks"); tracks != j.end()) {
            if (!tracks->is_array()) return fail(path + ".tracks", "expected an array of tracks");
            out.tracks.resize(tracks->size());
            for (std::size_t i = 0; i < tracks->size(); ++i)
                if (!track((*tracks)[i], path + ".tracks[" + std::to_string(i) + "]", out.tracks[i])) return false;
        }
        return true;
    }
};

// The order matters: the size and nesting checks work on the raw text, before the parser builds a
// tree from it. The tree is then walked into a local description.
bool parseDocument(const std::string& text, LayoutDesc& out, std::string& error) {
    if (text.size() > kMaxLayoutSize) {
        error = "larger than 16 MiB";
        return false;
    }
    if (!nestingWithinLimit(text)) {
        error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }
    // The last argument turns the parser's exceptions off; text that is not JSON gives a discarded
    // value instead.
    const Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        // A discarded value carries no reason, so the text is parsed a second time, only to fetch
        // the message. Good files never pay for this.
        ErrorCollector collector;
        Json::sax_parse(text, &collector);
        error = collector.message.empty() ? "not JSON" : "not JSON: " + collector.message;
        return false;
    }
    if (!document.is_object()) {
        error = "the layout is not a JSON object";
        return false;
    }
    LayoutDesc desc;
    Reader reader;
    // A layout without `root` is accepted and keeps a default node. Depth starts at 1 here, which
    // is what kMaxNodeDepth counts from.
    if (const auto root = document.find("root"); root != document.end() && !reader.node(*root, "root", 1, desc.root)) {
        error = reader.error;
        return false;
    }
    if (const auto timeline = document.find("timeline"); timeline != document.end()) {
        if (!reader.timeline(*timeline, "timeline", desc.timeline)) {
            error = reader.error;
            return false;
        }
        // Set only when the key is present, so an empty timeline object still counts as having
        // one.
        desc.hasTimeline = true;
    }
    // The only write to the caller's description, made after everything has passed; a failed parse
    // leaves `out` unchanged.
    out = std::move(desc);
    return true;
}

}  // namespace

// `error` may be null when the caller wants no reason, and it is left alone on success.
bool parseLayout(const std::string& text, LayoutDesc& out, std::string* error) {
    std::string reason;
    bool ok = false;
    try {
        ok = parseDocument(text, out, reason);
    } catch (const std::exception& e) {
        // Every access above is type-checked first; this only keeps a surprise from escaping.
        reason = std::string("unreadable: ") + e.what();
        ok = false;
    }
    if (!ok && error) *error = reason;
    return ok;
}

bool readLayout(const std::string& baseName, LayoutDesc& out) {
    // A name that already ends in ".json" is used as it is, so "menu" and "menu.json" both look
    // for "menu.json". The length test keeps the subtraction from wrapping on shorter names.
    const bool hasSuffix = baseName.size() >= 5 && baseName.compare(baseName.size() - 5, 5, ".json") == 0;
    const std::string fileName = hasSuffix ? baseName : baseName + ".json";
    FileUtils& files = FileUtils::getInstance();
    const std::string path = files.fullPathForFilename(fileName);
    std::string text;
    // Resolved here as well as in getContents so that a parse error can be logged with the full
    // path, showing which search folder the file came from.
    if (path.empty() || !files.getContents(path, text)) {
        log("layout: cannot find %s", fileName.c_str());
        return false;
    }
    std::string reason;
    if (!parseLayout(text, out, &reason)) {
        log("layout: %s: %s", path.c_str(), reason.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
