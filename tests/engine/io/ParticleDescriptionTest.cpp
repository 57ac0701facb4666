// Particle descriptions: every key, defaults for absent ones, and rejection of malformed input.
#include "engine/io/ParticleDescription.h"

#include <gtest/gtest.h>

using engine::parseParticleDescription;
using engine::ParticleDescription;

namespace {

// Puts the entries straight in front of the closing tag, so a case passes just what belongs inside
// the dict and needs no trailing newline of its own.
std::string plist(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + entries +
           "</dict>\n</plist>\n";
}

// Compares part by part with the few-ULP tolerance of EXPECT_FLOAT_EQ. The checks do not stop the
// test, so one call can report several wrong channels. A failure points at the line in here, not
// at the caller.
void expectColor(const engine::Color4F& c, float r, float g, float b, float a) {
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, a);
}

// The thirteen single-number keys carry thirteen different values, so a number stored in the wrong
// field shows up as a mismatch. The array for positionVariance mixes a real with an integer, which
// has to be accepted.
TEST(ParticleDescription, ReadsEveryKey) {
    const std::string text = plist(R"(
  <key>maxParticles</key><integer>120</integer>
  <key>duration</key><real>0.4</real>
  <key>emissionRate</key><real>300</real>
  <key>lifespan</key><real>0.8</real>
  <key>lifespanVariance</key><real>0.2</real>
  <key>angle</key><real>270</real>
  <key>angleVariance</key><real>45</real>
  <key>speed</key><real>250</real>
  <key>speedVariance</key><real>50</real>
  <key>gravity</key><array><real>0</real><real>-300</real></array>
  <key>positionVariance</key><array><real>460</real><integer>8</integer></array>
  <key>startSize</key><real>40</real>
  <key>startSizeVariance</key><real>10</real>
  <key>endSize</key><real>4</real>
  <key>endSizeVariance</key><real>2</real>
  <key>startColor</key><array><real>1</real><real>0.8</real><real>0.2</real><real>0.9</real></array>
  <key>startColorVariance</key><array><real>0.1</real><real>0.1</real><real>0.1</real><real>0</real></array>
  <key>endColor</key><array><real>1</real><real>0.5</real><real>0</real><real>0</real></array>
  <key>endColorVariance</key><array><real>0</real><real>0</real><real>0.25</real><real>0.5</real></array>
  <key>textureFileName</key><string>star.png</string>
)");
    ParticleDescription d;
    std::string error;
    // The fields below mean nothing after a failed parse, so this assertion ends the test and
    // prints the parser's reason.
    ASSERT_TRUE(parseParticleDescription(text, d, &error)) << error;
    EXPECT_EQ(d.maxParticles, 120);
    EXPECT_FLOAT_EQ(d.duration, 0.4f);
    EXPECT_FLOAT_EQ(d.emissionRate, 300);
    EXPECT_FLOAT_EQ(d.lifespan, 0.8f);
    EXPECT_FLOAT_EQ(d.lifespanVariance, 0.2f);
    EXPECT_FLOAT_EQ(d.angle, 270);
    EXPECT_FLOAT_EQ(d.angleVariance, 45);
    EXPECT_FLOAT_EQ(d.speed, 250);
    EXPECT_FLOAT_EQ(d.speedVariance, 50);
    // 0, -300, 460 and 8 are exact as floats, so the two vectors can be compared with == and no
    // tolerance.
    EXPECT_EQ(d.gravity, engine::Vec2(0, -300));
    EXPECT_EQ(d.positionVariance, engine::Vec2(460, 8));
    EXPECT_FLOAT_EQ(d.startSize, 40);
    EXPECT_FLOAT_EQ(d.startSizeVariance, 10);
    EXPECT_FLOAT_EQ(d.endSize, 4);
    EXPECT_FLOAT_EQ(d.endSizeVariance, 2);
    // The array order is red, green, blue, alpha, so the last number of each array, here 0.9, is
    // the opacity.
    expectColor(d.startColor, 1, 0.8f, 0.2f, 0.9f);
    expectColor(d.startColorVariance, 0.1f, 0.1f, 0.1f, 0);
    expectColor(d.endColor, 1, 0.5f, 0, 0);
    expectColor(d.endColorVariance, 0, 0, 0.25f, 0.5f);
    EXPECT_EQ(d.textureFileName, "star.png");
}

// An unknown key has to be skipped together with its value, whatever element that is: a dict, an
// empty <true/> or an array of strings. If a value were left behind, the following key would no
// longer pair up with its own. The blanks around 75 are ignored.
TEST(ParticleDescription, KeepsTheDefaultsOfAbsentKeysAndSkipsUnknownOnes) {
    const std::string text = plist(R"(
  <!-- a comment between entries -->
  <key>configName</key><string>burst</string>
  <key>nested</key><dict><key>speed</key><real>1</real></dict>
  <key>flag</key><true/>
  <key>speed</key><real>  75 </real>
  <key>list</key><array><string>x</string></array>
)");
    ParticleDescription d;
    std::string error;
    ASSERT_TRUE(parseParticleDescription(text, d, &error)) << error;
    // Most expectations compare with a default-constructed description, so changing one of those
    // defaults needs no edit here.
    const ParticleDescription defaults;
    EXPECT_FLOAT_EQ(d.speed, 75);
    EXPECT_EQ(d.maxParticles, defaults.maxParticles);
    EXPECT_FLOAT_EQ(d.duration, defaults.duration);
    EXPECT_FLOAT_EQ(d.emissionRate, defaults.emissionRate);
    EXPECT_FLOAT_EQ(d.angle, defaults.angle);
    EXPECT_EQ(d.gravity, defaults.gravity);
    // The colours and the file name are spelled out instead: white going from opaque to fully
    // transparent, and no texture. Changing these defaults does fail the test.
    expectColor(d.startColor, 1, 1, 1, 1);
    expectColor(d.endColor, 1, 1, 1, 0);
    EXPECT_EQ(d.textureFileName, "");
}

// endColor has a default alpha of 0, as the test above shows, so the 1 expected here must come
// from parsing a three-number array and not from a field left alone. The error argument is
// optional and omitted.
TEST(ParticleDescription, TakesAThreePartColourAsOpaque) {
    ParticleDescription d;
    ASSERT_TRUE(parseParticleDescription(
        plist("<key>endColor</key><array><real>0.5</real><real>0.25</real><real>0</real></array>"), d));
    expectColor(d.endColor, 0.5f, 0.25f, 0, 1);
}

// The element name does not have to match the field: a whole 30 in a <real> fills the integer
// maxParticles, and an <integer> fills the float speed. An exponent (2.5e-1 is 0.25) and a leading
// plus are read too.
TEST(ParticleDescription, ReadsNumbersWrittenEitherWay) {
    ParticleDescription d;
    ASSERT_TRUE(
        parseParticleDescription(plist("<key>maxParticles</key><real>30</real><key>speed</key><integer>-12</integer>"
                                       "<key>lifespan</key><real>2.5e-1</real><key>angle</key><real>+10</real>"),
                                 d));
    EXPECT_EQ(d.maxParticles, 30);
    EXPECT_FLOAT_EQ(d.speed, -12);
    EXPECT_FLOAT_EQ(d.lifespan, 0.25f);
    EXPECT_FLOAT_EQ(d.angle, 10);
}

// Each text must be refused with its own message. Messages about an entry start with the name of
// the key, which tells whoever edits the description where to look.
TEST(ParticleDescription, RejectsMalformedDescriptionsWithAReason) {
    struct Case {
        std::string text;
        const char* reason;  // the whole reason, or its start when it ends with '*'
    };
    // Numbers must be finite as a float: 1e400 overflows even a double, while 1e39 fits a double
    // but exceeds the float maximum of about 3.4e38. The counts -1 and 100001 lie one step outside
    // each end of 0 to 100000. A wrong element inside an array gives the same message as a wrong
    // length.
    const Case cases[] = {
        {"", "not XML: *"},
        {"<plist><dict><key>speed</key><real>1</real></dict>", "not XML: *"},
        {"<dict><key>speed</key><real>1</real></dict>", "the document is not a plist"},
        {"<plist version=\"1.0\"></plist>", "the plist holds no dict"},
        {"<plist><array/></plist>", "the plist holds no dict"},
        {plist("<key>speed</key>"), "speed: the key has no value"},
        {plist("<key>speed</key><key>angle</key><real>1</real>"), "speed: the key has no value"},
        {plist("<real>1</real>"), "expected a <key>, found <real>"},
        {plist("<key>speed</key><string>fast</string>"), "speed: expected a number"},
        {plist("<key>speed</key><real>fast</real>"), "speed: expected a number"},
        {plist("<key>speed</key><real></real>"), "speed: expected a number"},
        {plist("<key>speed</key><real>1 2</real>"), "speed: expected a number"},
        {plist("<key>speed</key><real>inf</real>"), "speed: expected a number"},
        {plist("<key>speed</key><real>nan</real>"), "speed: expected a number"},
        {plist("<key>speed</key><real>0x10</real>"), "speed: expected a number"},
        {plist("<key>speed</key><real>1e400</real>"), "speed: expected a number"},
        {plist("<key>speed</key><real>1e39</real>"), "speed: expected a number"},
        {plist("<key>speed</key><integer>1.5</integer>"), "speed: expected a number"},
        {plist("<key>maxParticles</key><integer>-1</integer>"),
         "maxParticles: expected a whole number from 0 to 100000"},
        {plist("<key>maxParticles</key><integer>100001</integer>"),
         "maxParticles: expected a whole number from 0 to 100000"},
        {plist("<key>maxParticles</key><real>2.5</real>"), "maxParticles: expected a whole number from 0 to 100000"},
        {plist("<key>gravity</key><real>1</real>"), "gravity: expected an array of 2 numbers"},
        {plist("<key>gravity</key><array><real>1</real></array>"), "gravity: expected an array of 2 numbers"},
        {plist("<key>positionVariance</key><array><real>1</real><real>2</real><real>3</real></array>"),
         "positionVariance: expected an array of 2 numbers"},
        {plist("<key>startColor</key><array><real>1</real><real>1</real></array>"),
         "startColor: expected an array of 3 or 4 numbers"},
        {plist("<key>endColor</key><array><real>1</real><real>1</real><real>1</real><real>1</real><real>1</real></"
               "array>"),
         "endColor: expected an array of 3 or 4 numbers"},
        {plist("<key>startColorVariance</key><array><real>1</real><string>1</string><real>1</real></array>"),
         "startColorVariance: expected an array of 3 or 4 numbers"},
        {plist("<key>textureFileName</key><real>1</real>"), "textureFileName: expected a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ParticleDescription d;
        std::string reason;
        EXPECT_FALSE(parseParticleDescription(c.text, d, &reason));
        const std::string expected = c.reason;
        // A trailing '*' leaves the rest of the message open: for "not XML: *" the first 9
        // characters are compared. back() needs a non-empty string, so no case may have an empty
        // reason.
        if (expected.back() == '*')
            EXPECT_EQ(reason.substr(0, expected.size() - 1), expected.substr(0, expected.size() - 1)) << reason;
        else
            EXPECT_EQ(reason, expected);
    }
}

// The XML entity has to be decoded before the name is stored, or the texture would be looked up
// under a name containing "&amp;".
TEST(ParticleDescription, ReadsEscapedTextInAFileName) {
    ParticleDescription d;
    ASSERT_TRUE(parseParticleDescription(plist("<key>textureFileName</key><string>a&amp;b.png</string>"), d));
    EXPECT_EQ(d.textureFileName, "a&b.png");
}

}  // namespace
