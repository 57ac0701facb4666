// Reading particle descriptions: a property list of known keys into a ParticleDescription.
#include "engine/io/ParticleDescription.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>

#include <pugixml.hpp>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Turns plist XML text into a ParticleDescription. parseParticleDescription guards parseDocument,
// which loads the text into a pugixml tree and walks the dict's children in pairs, handing a key's
// name and its value element to readField. That finds the target member through the two key tables
// or a direct comparison, and the converters above it check the element before the member is
// assigned. The first failure ends the walk with its reason in error, while fields stored by
// earlier pairs keep their new values.
constexpr int kMaxParticles = 100000;

// Returns false so that callers can write "read(...) || fail(...)": the message is built only once
// the read has failed. A null error drops the reason.
bool fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A decimal number in an <integer> or <real>; blanks around it are allowed, nothing else.
bool numberOf(const pugi::xml_node& element, double& out) {
    const std::string name = element.name();
    if (name != "real" && name != "integer") return false;
    std::string text = element.text().get();
    std::size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    text = text.substr(begin, end - begin);
    if (text.empty()) return false;
    // Hex floats, "inf" and "nan" are strtod's, not ours.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) return false;
    char* stop = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a stale ERANGE would
    // refuse a good number.
    errno = 0;
    const double value = std::strtod(text.c_str(), &stop);
    // The character filter still lets "1-2" and "1e" through; strtod stops early on both, so stop
    // short of the end refuses them. 1e999 fails through ERANGE.
    if (stop != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value)) return false;
    // The value decides, not the spelling: 3e2 and 3.0 pass as an <integer>, 3.5 does not.
    if (name == "integer" && value != std::floor(value)) return false;
    out = value;
    return true;
}

bool floatOf(const pugi::xml_node& element, float& out) {
    double d = 0;
    // The range is checked while the number is still a double, because narrowing one outside
    // float's range is undefined. 1e39 is a finite double but lies above FLT_MAX.
    if (!numberOf(element, d) || std::fabs(d) > FLT_MAX) return false;
    out = static_cast<float>(d);
    return true;
}

// An <array> of `low` to `high` numbers.
bool floatsOf(const pugi::xml_node& element, float* out, std::size_t low, std::size_t high, std::size_t& count) {
    if (std::strcmp(element.name(), "array") != 0) return false;
    count = 0;
    for (pugi::xml_node item = element.first_child(); item; item = item.next_sibling()) {
        if (item.type() != pugi::node_element) continue;
        // The count is tested before out[count] is written, so with high = 4 a fifth element fails
        // instead of landing past the caller's array.
        if (count == high || !floatOf(item, out[count])) return false;
        ++count;
    }
    return count >= low;
}

bool vecOf(const pugi::xml_node& element, Vec2& out) {
    // Numbers go into a local array first, so out changes only when the whole array was good.
    float v[2];
    std::size_t n = 0;
    if (!floatsOf(element, v, 2, 2, n)) return false;
    out = {v[0], v[1]};
    return true;
}

bool colorOf(const pugi::xml_node& element, Color4F& out) {
    // Alpha starts at 1 and stays so when the array has three numbers: 1, 0.5, 0 gives {1, 0.5, 0,
    // 1}.
    float v[4] = {0, 0, 0, 1};
    std::size_t n = 0;
    if (!floatsOf(element, v, 3, 4, n)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

struct FloatField {
    const char* key;
    float ParticleDescription::*member;
};

const FloatField kFloatFields[] = {
    {"duration", &ParticleDescription::duration},   {"emissionRate", &ParticleDescription::emissionRate},
    {"lifespan", &ParticleDescription::lifespan},   {"lifespanVariance", &ParticleDescription::lifespanVariance},
    {"angle", &ParticleDescription::angle},         {"angleVariance", &ParticleDescription::angleVariance},
    {"speed", &ParticleDescription::speed},         {"speedVariance", &ParticleDescription::speedVariance},
    {"startSize", &ParticleDescription::startSize}, {"startSizeVariance", &ParticleDescription::startSizeVariance},
    {"endSize", &ParticleDescription::endSize},     {"endSizeVariance", &ParticleDescription::endSizeVariance},
};

struct ColorField {
    const char* key;
    Color4F ParticleDescription::*member;
};

const ColorField kColorFields[] = {
    {"startColor", &ParticleDescription::startColor},
    {"startColorVariance", &ParticleDescription::startColorVariance},
    {"endColor", &ParticleDescription::endColor},
    {"endColorVariance", &ParticleDescription::endColorVariance},
};

// Reads one known key's value into out; unknown keys answer true untouched.
bool readField(const std::string& key, const pugi::xml_node& value, ParticleDescription& out, std::string* error) {
    for (const FloatField& f : kFloatFields) {
        if (key == f.key) return floatOf(value, out.*f.member) || fail(error, key + ": expected a number");
    }
    for (const ColorField& f : kColorFields) {
        if (key == f.key)
            return colorOf(value, out.*f.member) || fail(error, key + ": expected an array of 3 or 4 numbers");
    }
    if (key == "maxParticles") {
        double d = 0;
        // A <real> is accepted too, hence the whole-number test: 50.0 passes, 50.5 fails. The
        // range test must come before the cast to int.
        if (!numberOf(value, d) || d != std::floor(d) || d < 0 || d > kMaxParticles)
            return fail(error, key + ": expected a whole number from 0 to " + std::to_string(kMaxParticles));
        out.maxParticles = static_cast<int>(d);
        return true;
    }
    if (key == "gravity") return vecOf(value, out.gravity) || fail(error, key + ": expected an array of 2 numbers");
    if (key == "positionVariance")
        return vecOf(value, out.positionVariance) || fail(error, key + ": expected an array of 2 numbers");
    if (key == "textureFileName") {
        if (std::strcmp(value.name(), "string") != 0) return fail(error, key + ": expected a string");
        out.textureFileName = value.text().get();
        return true;
    }
    return true;
}

// Steps over text between elements. At the end it returns a null node, which tests false and so
// ends the loop in parseDocument.
pugi::xml_node nextElement(pugi::xml_node node) {
    while (node && node.type() != pugi::node_element) node = node.next_sibling();
    return node;
}

bool parseDocument(const std::string& text, ParticleDescription& out, std::string* error) {
    pugi::xml_document document;
    const pugi::xml_parse_result result =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result)
        return fail(error,
                    std::string("not XML: ") + result.description() + " at byte " + std::to_string(result.offset));
    const pugi::xml_node plist = document.document_element();
    if (std::strcmp(plist.name(), "plist") != 0) return fail(error, "the document is not a plist");
    const pugi::xml_node dict = nextElement(plist.first_child());
    if (!dict || std::strcmp(dict.name(), "dict") != 0) return fail(error, "the plist holds no dict");
    for (pugi::xml_node key = nextElement(dict.first_child()); key; key = nextElement(key.next_sibling())) {
        if (std::strcmp(key.name(), "key") != 0)
            return fail(error, "expected a <key>, found <" + clipForLog(key.name()) + ">");
        const std::string name = key.text().get();
        const pugi::xml_node value = nextElement(key.next_sibling());
        // Two keys in a row mean that the first lacks a value. Taking the second as that value
        // would shift the pairs that follow.
        if (!value || std::strcmp(value.name(), "key") == 0) return fail(error, name + ": the key has no value");
        if (!readField(name, value, out, error)) return false;
        // Moves on to the value, so the loop's step lands on the element after it, the next key. A
        // key given twice is read twice and the later value stays.
        key = value;
    }
    return true;
}

}  // namespace

// Fills out in place: members whose keys are absent keep what the caller had there, which for a
// fresh ParticleDescription is the struct's defaults, such as 50 for maxParticles.
bool parseParticleDescription(const std::string& text, ParticleDescription& out, std::string* error) {
    try {
        return parseDocument(text, out, error);
    } catch (const std::exception& e) {
        // pugixml reports through its result; only running out of memory can land here.
        return fail(error, std::string("unreadable: ") + e.what());
    }
}

}  // namespace engine
