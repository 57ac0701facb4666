// Every asset the manifest names is found through the game's search order on both device
// classes and in all three languages, and really loads: pictures decode, layouts and particle
// descriptions parse, worded pictures come from (and differ between) the language folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "AssetTestSupport.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ParticleDescription.h"
#include "engine/render/image/Texture.h"
#include "engine/render/image/TextureCache.h"
#include "engine/render/text/FontCache.h"

namespace {

using assets_test::Device;
using assets_test::manifest;

// One search order to try. With languageFirst false, the language folder is searched last, as at
// launch. The language pointer comes from kLanguageFolders, whose strings live as long as the
// program, so cases can be copied freely.
struct OrderCase {
    Device device;
    const char* language;
    bool languageFirst;
};

// Two device classes, three languages and two positions of the language folder give 12 cases.
// Another entry in any of the three loops multiplies the work of the tests that walk this list.
std::vector<OrderCase> allOrders() {
    std::vector<OrderCase> cases;
    for (Device d : {Device::Phone, Device::Pad})
        for (const char* lang : assets_test::kLanguageFolders)
            for (bool first : {false, true}) cases.push_back({d, lang, first});
    return cases;
}

// The text a failure is traced with, for example "phone/en_lproj (at launch)" for {Phone,
// "en_lproj", false}.
std::string describe(const OrderCase& c) {
    return std::string(assets_test::deviceName(c.device)) + "/" + c.language +
           (c.languageFirst ? " (language first)" : " (at launch)");
}

// The folder (relative to the root, without a trailing slash) a full path lies in.
std::string folderOf(const std::string& fullPath) {
    // The path must start with the resource root, since the prefix is cut by length and not
    // compared. A string shorter than the root makes substr throw, so an empty path from a failed
    // lookup must be caught before this call.
    std::string rel = fullPath.substr(assets_test::resourceRoot().size());
    while (!rel.empty() && rel.front() == '/') rel.erase(0, 1);
    // With "res/phone/a.png" left after the cut, the last slash is at index 9 and the result is
    // "res/phone". A file lying directly in the root has no slash left and gives an empty string.
    const auto slash = rel.rfind('/');
    return slash == std::string::npos ? std::string() : rel.substr(0, slash);
}

// deviceFolder gives "res/phone/" with a slash but "res/pad" without one; cutting it makes both
// comparable with what folderOf returns.
std::string trimmed(std::string folder) {
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder;
}

// Adds nothing to the base fixture but gives the suite its own name. Search paths are not set by
// SetUp, so a test here must call useOrder before it looks up a file by name.
class AssetManifest : public assets_test::ResourceTreeTest {};

// The loops in the other tests pass without checking anything when a list is empty, so this test
// is what notices a manifest that lost a section. The exact counts (6 layouts, 1 music track, 11
// effects) must be changed together with the assets.
TEST_F(AssetManifest, ListsSomethingOfEveryKind) {
    const auto& m = manifest();
    EXPECT_EQ(m.layouts.size(), 6u);
    EXPECT_FALSE(m.particles.empty());
    EXPECT_EQ(m.music.size(), 1u);
    EXPECT_EQ(m.effects.size(), 11u);
    EXPECT_FALSE(m.perLanguagePictures.empty());
    EXPECT_FALSE(m.perDevicePictures.empty());
    EXPECT_FALSE(m.sharedPictures.empty());
}

// Runs the whole picture list through all 12 orders. Worded pictures must come from the language
// folder and per-device ones from the device folder; shared pictures have no fixed folder and need
// only be found and decode.
TEST_F(AssetManifest, EveryPictureResolvesToItsFolderAndDecodesInEveryOrder) {
    const auto& m = manifest();
    // Sets, because each name is looked up again for every order. A name in both lists would be
    // held to the language rule, which is tested first.
    const std::set<std::string> worded(m.perLanguagePictures.begin(), m.perLanguagePictures.end());
    const std::set<std::string> perDevice(m.perDevicePictures.begin(), m.perDevicePictures.end());
    for (const OrderCase& c : allOrders()) {
        SCOPED_TRACE(describe(c));
        useOrder(c.device, c.language, c.languageFirst);
        for (const std::string& name : m.allPictures()) {
            SCOPED_TRACE(name);
            const std::string path = engine::FileUtils::getInstance().fullPathForFilename(name);
            // Must stay an ASSERT: folderOf cannot take an empty path. It leaves the test at the
            // first missing picture, so later names and orders are then not tried.
            ASSERT_FALSE(path.empty()) << "not found";
            if (worded.count(name)) {
                // At launch the language folder is searched last: a copy anywhere earlier would
                // hide the language's own picture.
                EXPECT_EQ(folderOf(path), c.language);
            } else if (perDevice.count(name)) {
                // For the phone this compares "res/phone" with "res/phone/" after trimming. A copy
                // in the language folder would win when that folder is searched first and fail
                // here.
                EXPECT_EQ(folderOf(path), trimmed(assets_test::deviceFolder(c.device)));
            }
            // The cache gets the bare name, not the path found above, so the picture is loaded the
            // way the game asks for it. A non-null result is not enough, since a picture that
            // cannot be decoded may come back as a placeholder.
            engine::Texture* t = engine::TextureCache::getInstance().addImage(name);
            ASSERT_NE(t, nullptr);
            EXPECT_FALSE(t->isPlaceholder()) << "does not decode";
            EXPECT_GT(t->getWidth(), 0);
            EXPECT_GT(t->getHeight(), 0);
        }
    }
}

// Catches a picture that was copied from one language to another instead of being drawn with its
// own words.
TEST_F(AssetManifest, WordedPicturesDifferBetweenTheThreeLanguages) {
    for (const std::string& name : manifest().perLanguagePictures) {
        SCOPED_TRACE(name);
        // Holds a reference to each texture so that all three are still there when the pairs are
        // compared.
        std::vector<engine::RefPtr<engine::Texture>> versions;
        for (const char* lang : assets_test::kLanguageFolders) {
            // The full path is built by hand, so the search order plays no part and no useOrder
            // call is needed. The file must exist in each language's own folder.
            engine::Texture* t = engine::Texture::createWithFile(assets_test::resourceRoot() + "/" + lang + "/" + name);
            ASSERT_NE(t, nullptr) << lang;
            versions.emplace_back(t);
        }
        // Compares the pairs (0,1), (0,2) and (1,2). Textures were added in the order of
        // kLanguageFolders, so a and b also name the folders in the message.
        for (std::size_t a = 0; a < versions.size(); ++a) {
            for (std::size_t b = a + 1; b < versions.size(); ++b) {
                // Pixel data alone does not tell the shape: a 2 x 8 and a 4 x 4 picture hold
                // equally many bytes. Pictures of different size count as different without
                // comparing pixels.
                const bool sameSize = versions[a]->getWidth() == versions[b]->getWidth() &&
                                      versions[a]->getHeight() == versions[b]->getHeight();
                const bool samePixels = sameSize && versions[a]->getPixels() == versions[b]->getPixels();
                EXPECT_FALSE(samePixels) << assets_test::kLanguageFolders[a] << " and "
                                         << assets_test::kLanguageFolders[b];
            }
        }
    }
}

// Sizes the screens build on: cells cover 88 x 88, the alert box is 776 x 540, the
// backgrounds cover the design area, the share cards hold the medal and score positions.
TEST_F(AssetManifest, PicturesHaveTheSizesTheScreensAssume) {
    // The sizes must hold for both classes, because a device folder may supply its own copy of a
    // picture.
    for (Device d : {Device::Phone, Device::Pad}) {
        SCOPED_TRACE(assets_test::deviceName(d));
        useOrder(d, "en_lproj", false);
        for (const char* cell :
             {"img_gray.png", "img_orange.png", "img_blue.png", "img_pink.png", "img_skyblue.png", "img_red.png",
              "img_green.png", "img_lightred.png", "img_yellowgreen.png", "img_yellow.png"}) {
            EXPECT_EQ(pictureSize(cell), engine::Size(88, 88)) << cell;
        }
        // Overlays are drawn for a cell, so they may be smaller than 88 x 88 but not larger.
        for (const char* overlay :
             {"img_effect_barrier.png", "img_effect_trans.png", "img_effect_vert.png", "img_effect_cross.png"}) {
            const engine::Size s = pictureSize(overlay);
            EXPECT_LE(s.width, 88) << overlay;
            EXPECT_LE(s.height, 88) << overlay;
        }
        EXPECT_EQ(pictureSize("img_box.png"), engine::Size(776, 540));
        const engine::Size design = assets_test::designSize(d);
        // A background may be larger than the design area but not smaller: at least 1080 x 1920 on
        // the phone and 1536 x 2048 on the pad.
        for (const std::string& bg : manifest().perDevicePictures) {
            const engine::Size s = pictureSize(bg);
            EXPECT_GE(s.width, design.width) << bg;
            EXPECT_GE(s.height, design.height) << bg;
        }
    }
    struct Card {
        const char* name;
        float medalY, scoreY, fontSize;
    };
    // Runs after the device loop, so both cards are looked up with the order its last pass left:
    // pad, English, language folder last. The phone card must be higher than 213 + 110 * 0.6 =
    // 279, the pad card higher than 255 + 130 * 0.6 = 333; twice the medal's y, 140 and 160, is
    // the weaker limit.
    for (const Card& card : {Card{"bg_share_score.jpg", 70, 213, 110}, Card{"bg_share_score_pad.jpg", 80, 255, 130}}) {
        const engine::Size s = pictureSize(card.name);
        EXPECT_GT(s.width, 2 * 75.0f) << card.name;
        EXPECT_GT(s.height, card.scoreY + card.fontSize * 0.6f) << card.name;
        EXPECT_GT(s.height, card.medalY * 2) << card.name;
    }
}

// The language folder is searched first here, yet each layout must still come from the device
// folder: a layout placed in a language folder would replace the one made for the device.
TEST_F(AssetManifest, EveryLayoutReadsOnBothDeviceClassesWithTheDesignSizeAtItsRoot) {
    for (Device d : {Device::Phone, Device::Pad}) {
        for (const char* lang : assets_test::kLanguageFolders) {
            SCOPED_TRACE(std::string(assets_test::deviceName(d)) + "/" + lang);
            useOrder(d, lang, true);
            for (const std::string& name : manifest().layouts) {
                // The manifest lists layouts without their extension. The lookup needs ".json"
                // added, while layout() takes the plain name.
                const std::string path = engine::FileUtils::getInstance().fullPathForFilename(name + ".json");
                EXPECT_EQ(folderOf(path), trimmed(assets_test::deviceFolder(d))) << name;
                engine::LayoutDesc desc = layout(name);
                ASSERT_TRUE(desc.root.hasSize) << name;
                EXPECT_EQ(desc.root.size, assets_test::designSize(d)) << name;
            }
        }
    }
}

// Every picture or description a layout or a particle description names is in the manifest
// (so the other checks cover it) and loads.
TEST_F(AssetManifest, EveryFileThatLayoutsAndDescriptionsNameIsListedAndLoads) {
    // Checks the references inside the layouts against the manifest, so that a picture used by a
    // layout cannot escape the tests that walk the manifest's lists.
    const auto& m = manifest();
    const auto pictures = m.allPictures();
    const std::set<std::string> listed(pictures.begin(), pictures.end());
    const std::set<std::string> particles(m.particles.begin(), m.particles.end());
    for (Device d : {Device::Phone, Device::Pad}) {
        SCOPED_TRACE(assets_test::deviceName(d));
        useOrder(d, "zh-Hant_lproj", false);
        for (const std::string& name : m.layouts) {
            engine::LayoutDesc desc = layout(name);
            // A stack instead of recursion. It holds pointers into desc, which must stay alive and
            // unchanged until the walk ends.
            std::vector<const engine::LayoutNodeDesc*> todo{&desc.root};
            while (!todo.empty()) {
                const engine::LayoutNodeDesc* n = todo.back();
                todo.pop_back();
                // Children are pushed before the kind is looked at, so the nodes below a particle
                // are still visited despite the continue.
                for (const auto& c : n->children) todo.push_back(&c);
                // A particle's file is a description and not a picture, so it is checked against
                // the other list and must not reach pictureSize.
                if (n->kind == "Particle") {
                    EXPECT_TRUE(particles.count(n->file)) << name << ": " << n->name << " uses " << n->file;
                    continue;
                }
                // A node fills just the picture fields its kind uses; empty ones are skipped.
                for (const std::string* f :
                     {&n->file, &n->normal, &n->pressed, &n->disabled, &n->background, &n->cross}) {
                    if (f->empty()) continue;
                    EXPECT_TRUE(listed.count(*f)) << name << ": " << n->name << " uses unlisted " << *f;
                    // Called for the failure it records when the picture does not load; the size
                    // is not needed.
                    pictureSize(*f);
                }
            }
        }
    }
}

// Bursts end quickly (they are made per cleared line or per choice); scenery runs forever.
TEST_F(AssetManifest, ParticleDescriptionsParseAsBurstsOrSteadyEffectsWithTheirTextures) {
    // A description not named here is held to the rules for steady effects, so a new burst must be
    // added to this set.
    const std::set<std::string> bursts{"Zelkstar.plist", "ZelkstarVert.plist", "ZelkstarCross.plist",
                                       "popblue.plist",  "popred.plist",       "poporange.plist"};
    for (const std::string& name : manifest().particles) {
        SCOPED_TRACE(name);
        for (Device d : {Device::Phone, Device::Pad}) {
            useOrder(d, "en_lproj", false);
            std::string text;
            ASSERT_TRUE(engine::FileUtils::getInstance().getContents(name, text));
            engine::ParticleDescription desc;
            std::string error;
            ASSERT_TRUE(engine::parseParticleDescription(text, desc, &error)) << error;
            EXPECT_GT(desc.maxParticles, 0);
            EXPECT_GT(desc.emissionRate, 0);
            EXPECT_GT(desc.lifespan, 0);
            // With at most 0.5 of emission and 1.5 of particle life, the last particle of a burst
            // is gone after 2 at the latest.
            if (bursts.count(name)) {
                EXPECT_GT(desc.duration, 0);
                EXPECT_LE(desc.duration, 0.5f);
                EXPECT_LE(desc.lifespan + desc.lifespanVariance, 1.5f);
            } else {
                // A duration of -1 means the emitter never stops. For the limit below, a rate of
                // 20 and a lifespan of 5 keep about 100 particles alive, so maxParticles must be
                // at least 90.
                EXPECT_EQ(desc.duration, -1);
                // A steady effect keeps enough particles alive for what it emits.
                EXPECT_GE(static_cast<float>(desc.maxParticles), desc.emissionRate * desc.lifespan * 0.9f);
            }
            ASSERT_FALSE(desc.textureFileName.empty());
            pictureSize(desc.textureFileName);
        }
    }
}

// Parses the alias table by hand, so that a missing alias shows up even where resolve would find
// some other font.
TEST_F(AssetManifest, FontAliasesNameEveryFontTheGameAsksAndChineseFindsItsGlyphs) {
    useOrder(Device::Phone, "en_lproj", false);
    std::string table;
    ASSERT_TRUE(engine::FileUtils::getInstance().getContents("fonts/aliases.txt", table));
    std::map<std::string, std::string> aliases;
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        // A line holding just spaces is neither empty nor a comment and fails the check for '='
        // below.
        if (line.empty() || line[0] == '#') continue;
        const auto eq = line.find('=');
        ASSERT_NE(eq, std::string::npos) << line;
        // A string of spaces ends up empty: the first erase removes everything, then
        // find_last_not_of returns npos, and npos + 1 wraps to 0, which is a valid position for
        // the second erase.
        auto trim = [](std::string s) {
            s.erase(0, s.find_first_not_of(' '));
            s.erase(s.find_last_not_of(' ') + 1);
            return s;
        };
        // Splits at the first '=', so a later one belongs to the value. When an alias occurs
        // twice, the last line wins.
        aliases[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
    }
    for (const std::string& font : manifest().fontAliases) {
        EXPECT_TRUE(aliases.count(font)) << font;
        EXPECT_FALSE(engine::FontCache::getInstance().resolve(font, "Score 123").empty()) << font;
    }
    // The text is passed along with the font because the choice depends on the glyphs needed: here
    // the result must be a font whose path contains "wqy".
    std::string cjk = engine::FontCache::getInstance().resolve("Thonburi", "方块拼图");
    // Lowercased so the search does not depend on the file name's case. The unsigned char
    // parameter matters, as tolower is undefined for negative values.
    std::transform(cjk.begin(), cjk.end(), cjk.begin(), [](unsigned char ch) { return std::tolower(ch); });
    EXPECT_NE(cjk.find("wqy"), std::string::npos) << cjk;
    // TearDown puts back paths and textures but not fonts, so what was resolved under this search
    // order is dropped here.
    engine::FontCache::getInstance().clear();
}

}  // namespace
