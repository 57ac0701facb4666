// The six layouts hold, on both device classes, every node the screens look up, with its kind,
// its place in the tree and its stored callback name; and their geometry survives what the
// screens do to them (the phone shifts of the menu, the settings panel's fixed adjustment,
// the panels' slides, the board's place on the play screen).
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "AssetTestSupport.h"
#include "engine/io/FileUtils.h"
#include "engine/render/image/Texture.h"

namespace {

using assets_test::Device;
using engine::LayoutDesc;
using engine::LayoutNodeDesc;

struct NodeContract {
    std::string path;      // names from the layout's root, '/' between levels
    std::string kind;      // empty: any kind
    std::string callback;  // empty: no callback required
};

// What one layout must hold. The name has no extension, as layout() expects. Nodes are checked in
// the order given, and the first missing one ends that case.
struct LayoutContract {
    std::string layout;
    std::vector<NodeContract> nodes;
};

// Paths for CheckBox1 to CheckBox5. Their callback is left empty, so none is required of them.
std::vector<NodeContract> themeCheckBoxes() {
    std::vector<NodeContract> out;
    for (int i = 1; i <= 5; ++i)
        out.push_back({"Panel_1/settingboxImage/imgBoxThemes/CheckBox" + std::to_string(i), "CheckBox", ""});
    return out;
}

// The table the contract tests run on. It is a minimum: extra nodes in a layout are allowed, but
// renaming or moving a listed node breaks the lookup by path. Where the kind is empty, the node
// may be of any kind as long as it exists.
std::vector<LayoutContract> contracts() {
    std::vector<LayoutContract> all = {
        {"gameScene",
         {{"bgSprite", "Sprite", ""},
          {"normalImage", "", ""},
          {"difficultImage", "", ""},
          {"funnyImage", "", ""},
          {"backhomeBtn", "Button", "clickBackhomeBtn"},
          {"pauseBtn", "Button", "clickPauseBtn"},
          {"scoreText", "Text", ""},
          {"bestScoreText", "Text", ""}}},
        {"MainScene",
         {{"bgSprite", "Sprite", ""},
          {"titleImage", "ImageView", ""},
          {"cloud1", "", ""},
          {"cloud2", "", ""},
          {"cloud3", "", ""},
          {"cloud4", "", ""},
          {"brightCloud1", "", ""},
          {"brightCloud2", "", ""},
          {"brightCloud3", "", ""},
          {"brightCloud4", "", ""},
          {"img_cloud_sunset", "", ""},
          {"img_cloud_sunset2", "", ""},
          {"img_wave", "", ""},
          {"normalBtn", "Button", "clickNormalBtn"},
          {"difficultBtn", "Button", "clickDifficultBtn"},
          {"funnyBtn", "Button", "clickFunnyBtn"},
          {"playBtn", "Button", "clickPlayBtn"},
          {"setBtn", "Button", "clickSetBtn"},
          {"gamecenterBtn", "Button", "clickGamecenterBtn"},
          {"forestEffect", "Particle", ""},
          {"Particle_snow", "Particle", ""},
          {"ParticleStar", "Particle", ""}}},
        {"pauseLayer",
         {{"Panel_1", "", ""},
          {"Panel_1/pauseboxImage", "", ""},
          {"Panel_1/pauseboxImage/titleText", "Text", ""},
          {"Panel_1/pauseboxImage/musicCheckBox", "CheckBox", "clickMusicCheckBox"},
          {"Panel_1/pauseboxImage/soundCheckBox", "CheckBox", "clickSoundCheckBox"},
          {"Panel_1/pauseboxImage/restartBtn", "Button", "clickRestartBtn"},
          {"Panel_1/pauseboxImage/resumeBtn", "Button", "clickResumeBtn"}}},
        {"scoreLayer",
         {{"scoreImage", "ImageView", ""},
          {"scoreImage/scoreText", "Text", ""},
          {"scoreImage/highScoreText", "Text", ""},
          {"bestScoreImage", "ImageView", ""},
          {"bestScoreImage/bestScoreText", "Text", ""},
          {"typeImage", "ImageView", ""},
          {"replayBtn", "Button", "clickReplayBtn"},
          {"homeBtn", "Button", "clickHomeBtn"},
          {"shareBtn", "Button", "clickShareBtn"}}},
        {"settingLayer",
         {{"Panel_1", "", ""},
          {"Panel_1/settingboxImage", "ImageView", ""},
          {"Panel_1/settingboxImage/titleText", "Text", ""},
          {"Panel_1/settingboxImage/imgBoxMusic", "Sprite", ""},
          {"Panel_1/settingboxImage/imgBoxThemes", "Sprite", ""},
          {"Panel_1/settingboxImage/closeBtn", "Button", "clickCloseBtn"},
          {"Panel_1/settingboxImage/imgBoxMusic/titleMusic", "Text", ""},
          {"Panel_1/settingboxImage/imgBoxMusic/musicCheckBox", "CheckBox", "clickMusicCheckBox"},
          {"Panel_1/settingboxImage/imgBoxMusic/soundCheckBox", "CheckBox", "clickSoundCheckBox"},
          {"Panel_1/settingboxImage/imgBoxThemes/titleThemes", "Text", ""}}},
        {"alertLayer",
         {{"alertImage", "ImageView", ""},
          {"titleText", "Text", ""},
          {"messageText", "Text", ""},
          {"alertText", "Text", ""},
          {"yesBtn", "Button", "clickYesBtn"},
          {"noBtn", "Button", "clickNoBtn"},
          {"okBtn", "Button", ""}}},
    };
    // The numbered boxes are built in a loop, so they are appended afterwards, which brings
    // settingLayer from 10 nodes to 15.
    for (auto& c : all) {
        if (c.layout == "settingLayer") {
            // Kept in a variable because begin and end must belong to the same vector; two calls
            // would give iterators into two different ones.
            auto boxes = themeCheckBoxes();
            c.nodes.insert(c.nodes.end(), boxes.begin(), boxes.end());
        }
    }
    return all;
}

// One test parameter. It owns a copy of its contract, so it does not depend on the vector
// contracts() returned.
struct ContractCase {
    LayoutContract contract;
    Device device;
};

// GoogleTest finds this by the argument's type and uses it to print the parameter, for example
// "gameScene on phone"; without it the raw bytes would be shown. It must stay in the namespace of
// ContractCase.
void PrintTo(const ContractCase& c, std::ostream* os) {
    *os << c.contract.layout << " on " << assets_test::deviceName(c.device);
}

// Six layouts on two device classes give 12 cases. This runs while tests are being registered,
// before any SetUp, so it must not read the resource tree.
std::vector<ContractCase> contractCases() {
    std::vector<ContractCase> out;
    for (const auto& c : contracts())
        for (Device d : {Device::Phone, Device::Pad}) out.push_back({c, d});
    return out;
}

// Combines the resource tree's set-up and clean-up with a parameter, so each layout and device
// pair is a test of its own and one broken layout does not hide another.
class LayoutContractTest : public assets_test::ResourceTreeTest, public ::testing::WithParamInterface<ContractCase> {};

// A path fixes a node's place as well as its name, since findPath goes down one level per name. A
// wrong kind or callback is recorded and the check goes on; a missing node ends the case, as there
// is nothing left to compare.
TEST_P(LayoutContractTest, HoldsEveryNodeTheScreenLooksUpWithItsKindAndCallback) {
    const ContractCase& c = GetParam();
    useOrder(c.device, "en_lproj", false);
    const LayoutDesc desc = layout(c.contract.layout);
    for (const NodeContract& n : c.contract.nodes) {
        SCOPED_TRACE(n.path);
        const LayoutNodeDesc* node = assets_test::findPath(desc.root, n.path);
        ASSERT_NE(node, nullptr) << "missing";
        if (!n.kind.empty()) {
            EXPECT_EQ(node->kind, n.kind);
        }
        if (!n.callback.empty()) {
            EXPECT_EQ(node->callbackName, n.callback);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLayoutOnBothDevices, LayoutContractTest, ::testing::ValuesIn(contractCases()),
                         [](const ::testing::TestParamInfo<ContractCase>& info) {
                             // Gives names such as "gameScene_phone". GoogleTest accepts just
                             // letters, digits and underscores here and needs each name to be
                             // unique, so a layout or device name with other characters would not
                             // work.
                             return info.param.contract.layout + "_" + assets_test::deviceName(info.param.device);
                         });

// ---- geometry ----------------------------------------------------------------------------

struct Box {
    // A rectangle with y growing upwards: (x0, y0) is the lower-left corner and (x1, y1) the
    // upper-right one. Two boxes can be compared only when both are in the same parent's
    // coordinates.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float height() const { return y1 - y0; }
    // Touching edges count as inside. The slack widens the outer box on all four sides: with 40, a
    // box starting at -30 still lies in one that starts at 0, while one starting at -50 does not.
    bool inside(const Box& o, float slack = 0) const {
        return x0 >= o.x0 - slack && y0 >= o.y0 - slack && x1 <= o.x1 + slack && y1 <= o.y1 + slack;
    }
    // Strict comparisons, so boxes that merely share an edge do not overlap: 0..10 and 10..20 are
    // apart.
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Works out where nodes lie from the layout data alone, without building the screens. Tests fetch
// a node by path, turn it into a box at its stored or at a shifted position, and compare boxes.
class LayoutGeometry : public assets_test::ResourceTreeTest {
protected:
    // The node's size as the engine shows it: its own size, its picture's, or (a text) its font
    // size high and half a font size per character wide.
    engine::Size sizeOf(const LayoutNodeDesc& n) {
        // Stays at zero when none of the cases below applies, so such a node becomes a point at
        // its position.
        engine::Size s;
        // A size stored in the layout wins over the size of the node's picture.
        if (n.hasSize) {
            s = n.size;
        } else if (n.kind == "Text") {
            // An estimate, not a measurement: a font size of 40 and a length of 10 give 200 x 40.
            s = engine::Size(n.fontSize * 0.5f * static_cast<float>(n.text.size()), n.fontSize);
        } else if (!n.file.empty() && n.kind != "Particle") {
            // A particle's file is a description and not a picture, so loading it here would
            // record a failure.
            s = pictureSize(n.file);
        } else if (!n.normal.empty()) {
            s = pictureSize(n.normal);
        } else if (!n.background.empty()) {
            s = pictureSize(n.background);
        }
        // The scale is already applied in the result. Code that needs a node's own coordinates has
        // to divide it out again.
        return engine::Size(s.width * n.scale.x, s.height * n.scale.y);
    }
    // The node's box in its parent's coordinates, at a given position.
    Box boxAt(const LayoutNodeDesc& n, engine::Vec2 p) {
        // The anchor is the fraction of the size that lies left of and below the position. A 200 x
        // 100 node at (540, 1000) with anchor (0.5, 0.5) covers x 440 to 640 and y 950 to 1050.
        const engine::Size s = sizeOf(n);
        Box b;
        b.x0 = p.x - n.anchor.x * s.width;
        b.y0 = p.y - n.anchor.y * s.height;
        b.x1 = b.x0 + s.width;
        b.y1 = b.y0 + s.height;
        return b;
    }
    // The position is relative to the parent, so this box can be held against the screen just for
    // nodes directly below the root.
    Box box(const LayoutNodeDesc& n) { return boxAt(n, n.position); }
    // Lets a test go on after a missing node: the failure is recorded and an empty node returned.
    // Otherwise the reference points into d, which must outlive it, so a temporary layout must not
    // be passed.
    const LayoutNodeDesc& node(const LayoutDesc& d, const std::string& path) {
        const LayoutNodeDesc* n = assets_test::findPath(d.root, path);
        if (!n) {
            ADD_FAILURE() << "missing " << path;
            static const LayoutNodeDesc empty;
            return empty;
        }
        return *n;
    }
};

// The play screen puts the board's lower-left corner at ((w - 916) / 2, h / 2 - 320); nothing of
// the layout's top row may reach into it, and everything stays on the screen.
TEST_F(LayoutGeometry, PlayScreenKeepsItsTopElementsAboveTheBoardAndOnScreen) {
    for (Device d : {Device::Phone, Device::Pad}) {
        SCOPED_TRACE(assets_test::deviceName(d));
        useOrder(d, "zh-Hans_lproj", false);
        const LayoutDesc desc = layout("gameScene");
        const engine::Size design = assets_test::designSize(d);
        // The board is 916 high and starts 320 below the middle. On the phone its top is at 960 -
        // 320 + 916 = 1556, on the pad at 1024 - 320 + 916 = 1620.
        const float boardTop = design.height / 2 - 320 + 916;
        const Box screen{0, 0, design.width, design.height};
        for (const char* name :
             {"normalImage", "difficultImage", "funnyImage", "backhomeBtn", "pauseBtn", "scoreText", "bestScoreText"}) {
            const Box b = box(node(desc, name));
            // The lower edge must be above the board's top and not just level with it.
            EXPECT_GT(b.y0, boardTop) << name;
            EXPECT_TRUE(b.inside(screen)) << name;
        }
        // The test is turned round here: the screen must lie in the background, which may stick
        // out on any side.
        const Box bg = box(node(desc, "bgSprite"));
        EXPECT_TRUE(screen.inside(bg)) << "the background leaves part of the screen bare";
    }
}

// On a phone the menu lowers the title by 20, the mode buttons by 80, the play button by 90
// and puts the settings button 260 below the play button; on a tablet only the settings
// button moves. The buttons must still be apart and on the screen.
TEST_F(LayoutGeometry, MainMenuButtonsStayApartAndOnScreenAfterTheMenuMovesThem) {
    for (Device d : {Device::Phone, Device::Pad}) {
        SCOPED_TRACE(assets_test::deviceName(d));
        useOrder(d, "en_lproj", false);
        const LayoutDesc desc = layout("MainScene");
        const bool phone = d == Device::Phone;
        // The box after the menu has moved the node. The shift is a phone matter, so on a tablet
        // the stored position is used unchanged.
        auto moved = [&](const char* name, float down) {
            const LayoutNodeDesc& n = node(desc, name);
            return boxAt(n, engine::Vec2(n.position.x, n.position.y - (phone ? down : 0)));
        };
        const Box title = moved("titleImage", 20);
        const Box normal = moved("normalBtn", 80), difficult = moved("difficultBtn", 80), funny = moved("funnyBtn", 80);
        const LayoutNodeDesc& play = node(desc, "playBtn");
        const Box playBox = moved("playBtn", 90);
        // The settings button hangs on the play button's moved position, not its stored one. With
        // the play button stored at y 800, the phone has 710 for play and 450 for settings; the
        // tablet has 800 and 540.
        const float playY = play.position.y - (phone ? 90 : 0);
        const LayoutNodeDesc& set = node(desc, "setBtn");
        // Takes x from the play button as well, so the stored position of setBtn has no effect on
        // this check.
        const Box setBox = boxAt(set, engine::Vec2(play.position.x, playY - 260));
        // The order gives the numbers in the failure messages: 0 title, 1 normal, 2 difficult, 3
        // funny, 4 play, 5 settings.
        const std::vector<Box> column{title, normal, difficult, funny, playBox, setBox};
        const engine::Size design = assets_test::designSize(d);
        const Box screen{0, 0, design.width, design.height};
        // Every pair is compared once, 15 in all, as the inner loop starts after i.
        for (std::size_t i = 0; i < column.size(); ++i) {
            EXPECT_TRUE(column[i].inside(screen)) << "element " << i;
            for (std::size_t j = i + 1; j < column.size(); ++j)
                EXPECT_FALSE(column[i].overlaps(column[j])) << i << " and " << j;
        }
    }
}

// The menu's timeline loops: every track ends where it starts, or (the wave) slides by whole
// periods of its picture, and the wave covers the screen's width all the while.
TEST_F(LayoutGeometry, MainMenuTimelineMovesEveryCloudAndTheWaveInASeamlessLoop) {
    for (Device d : {Device::Phone, Device::Pad}) {
        SCOPED_TRACE(assets_test::deviceName(d));
        useOrder(d, "en_lproj", false);
        const LayoutDesc desc = layout("MainScene");
        // The checks below read the timeline's frames, so a layout without a running timeline ends
        // the test here.
        ASSERT_TRUE(desc.hasTimeline);
        ASSERT_GT(desc.timeline.durationFrames, 0);
        // Finds the first position track that moves the holder itself or any node below it,
        // because the animated node may be a child of the named one. The pointer leads into desc
        // and is null when nothing there moves.
        auto trackUnder = [&](const std::string& holder) -> const engine::TimelineTrack* {
            const LayoutNodeDesc& h = node(desc, holder);
            for (const auto& t : desc.timeline.tracks) {
                if (t.property == "position" && assets_test::findAnywhere(h, t.nodeName)) return &t;
            }
            return nullptr;
        };
        for (const char* holder :
             {"cloud1", "cloud2", "cloud3", "cloud4", "brightCloud1", "brightCloud2", "brightCloud3", "brightCloud4",
              "img_cloud_sunset", "img_cloud_sunset2", "img_wave"}) {
            SCOPED_TRACE(holder);
            const engine::TimelineTrack* t = trackUnder(holder);
            ASSERT_NE(t, nullptr) << "nothing moves it";
            // front and back are read next, and a movement needs two key frames.
            ASSERT_GE(t->frames.size(), 2u);
            // The track has to span the whole loop. One that began late or ended early would leave
            // its node without a key frame at the moment the timeline starts again.
            EXPECT_EQ(t->frames.front().frame, 0);
            EXPECT_EQ(t->frames.back().frame, desc.timeline.durationFrames);
            bool moves = false;
            // Any key frame that differs from the first is enough; without this check a track that
            // stands still would pass as a perfect loop.
            for (const auto& f : t->frames) moves = moves || f.x != t->frames.front().x || f.y != t->frames.front().y;
            EXPECT_TRUE(moves);
            EXPECT_EQ(t->frames.back().y, t->frames.front().y);
            // The net shift over one loop. Clouds must come back exactly, while the wave may end
            // elsewhere because its picture repeats, which the rest of the loop body proves.
            const float dx = std::fabs(t->frames.back().x - t->frames.front().x);
            if (std::string(holder) != "img_wave") {
                EXPECT_EQ(dx, 0.0f) << "the cloud jumps when the loop starts again";
                continue;
            }
            // The picture belongs to the node the track moves, which need not be the holder, so
            // that node is looked up again by the track's name.
            const LayoutNodeDesc* sprite = assets_test::findAnywhere(node(desc, holder), t->nodeName);
            ASSERT_NE(sprite, nullptr);
            engine::Texture* wave =
                engine::Texture::createWithFile(engine::FileUtils::getInstance().fullPathForFilename(sprite->file));
            ASSERT_NE(wave, nullptr);
            const int shift = static_cast<int>(std::lround(dx));
            ASSERT_GT(shift, 0);
            // With a shift as wide as the picture, the loops below would have no pixels to
            // compare, worst would stay 0, and the wave would pass unchecked.
            ASSERT_LT(shift, wave->getWidth());
            int worst = 0;
            const auto& px = wave->getPixels();
            // Compares each sampled pixel with the one a shift further right. In a picture 1620
            // wide with a shift of 540, x runs from 0 to 1075 and is held against 540 to 1615.
            // Every 7th row and 5th column is enough for a repeating pattern and keeps the test
            // quick.
            for (int y = 0; y < wave->getHeight(); y += 7) {
                for (int x = 0; x + shift < wave->getWidth(); x += 5) {
                    for (int ch = 0; ch < 4; ++ch) {
                        const int a = px[(static_cast<std::size_t>(y) * wave->getWidth() + x) * 4 + ch];
                        const int b = px[(static_cast<std::size_t>(y) * wave->getWidth() + x + shift) * 4 + ch];
                        worst = std::max(worst, std::abs(a - b));
                    }
                }
            }
            // Small differences per colour channel, up to 3 of 255, are accepted as invisible.
            EXPECT_LE(worst, 3) << "the wave does not repeat after its slide of " << shift;
            const float width = static_cast<float>(wave->getWidth()) * sprite->scale.x;
            const float holderX = node(desc, holder).position.x;
            for (const auto& f : t->frames) {
                // The track's x counts from the holder, so the holder's position is added. With
                // the holder at 0, x at -540, anchor 0 and a width of 1620, the wave covers -540
                // to 1080, which just fills the phone's width.
                const float left = holderX + f.x - sprite->anchor.x * width;
                EXPECT_LE(left, 0.0f) << "frame " << f.frame;
                EXPECT_GE(left + width, assets_test::designSize(d).width) << "frame " << f.frame;
            }
        }
    }
}

// The settings layer shortens its box by 180 and lowers the title by 220, the close button by
// 190, the music box by 240 and the themes box by 260: afterwards each must lie in the box.
TEST_F(LayoutGeometry, SettingsPanelFitsItsBoxAfterTheLayersFixedAdjustment) {
    for (Device d : {Device::Phone, Device::Pad}) {
        SCOPED_TRACE(assets_test::deviceName(d));
        useOrder(d, "en_lproj", false);
        const LayoutDesc desc = layout("settingLayer");
        const LayoutNodeDesc& boxNode = node(desc, "Panel_1/settingboxImage");
        ASSERT_TRUE(boxNode.hasSize);
        // The layer changes the box's height, and a nine-slice picture can be resized without
        // distorting its corners.
        EXPECT_TRUE(boxNode.scale9);
        // The children's coordinates start at the box's lower-left corner, so shortening the box
        // takes the 180 off the top: a height of 1000 leaves 0 to 820.
        const Box inner{0, 0, boxNode.size.width, boxNode.size.height - 180};
        struct Move {
            const char* name;
            float down;
        };
        std::vector<Box> placed;
        // The order is relied on below, where placed is read by index: 0 title, 1 close button, 2
        // music box, 3 themes box.
        for (const Move& m :
             {Move{"titleText", 220}, Move{"closeBtn", 190}, Move{"imgBoxMusic", 240}, Move{"imgBoxThemes", 260}}) {
            const LayoutNodeDesc& n = node(desc, std::string("Panel_1/settingboxImage/") + m.name);
            const Box b = boxAt(n, engine::Vec2(n.position.x, n.position.y - m.down));
            // Elements may stick out by up to 40, for instance a close button sitting on the box's
            // edge.
            EXPECT_TRUE(b.inside(inner, 40)) << m.name << " y " << b.y0 << ".." << b.y1;
            placed.push_back(b);
        }
        EXPECT_FALSE(placed[2].overlaps(placed[3])) << "the music and themes boxes overlap";
        EXPECT_FALSE(placed[0].overlaps(placed[2])) << "the title runs into the music box";
        // Children of the two inner boxes are placed in their holder's coordinates, so they are
        // held against a box that starts at (0, 0) and not against the settings box.
        for (const char* sub : {"imgBoxMusic", "imgBoxThemes"}) {
            const LayoutNodeDesc& holder = node(desc, std::string("Panel_1/settingboxImage/") + sub);
            const engine::Size hs = sizeOf(holder);
            const Box local{0, 0, hs.width, hs.height};
            for (const auto& child : holder.children)
                EXPECT_TRUE(box(child).inside(local, 2)) << sub << "/" << child.name;
        }
    }
}

// A panel starts one panel height above its resting place: it must then be wholly off screen.
TEST_F(LayoutGeometry, SlidingPanelsStartWhollyAboveTheScreen) {
    for (Device d : {Device::Phone, Device::Pad}) {
        SCOPED_TRACE(assets_test::deviceName(d));
        useOrder(d, "en_lproj", false);
        // The shorten value is what the layer takes off the box's height before it slides; the
        // pause box keeps its stored height.
        struct Panel {
            const char* layout;
            const char* box;
            float shorten;
        };
        for (const Panel& p :
             {Panel{"pauseLayer", "Panel_1/pauseboxImage", 0}, Panel{"settingLayer", "Panel_1/settingboxImage", 180}}) {
            const LayoutDesc desc = layout(p.layout);
            const LayoutNodeDesc& panel = node(desc, "Panel_1");
            // The panel's height is the distance it is lifted, so it has to be stored in the
            // layout.
            ASSERT_TRUE(panel.hasSize) << p.layout;
            const LayoutNodeDesc& boxNode = node(desc, p.box);
            const Box b = box(boxNode);
            // Half of the shortening raises the lower edge, the other half lowers the upper one,
            // as for a box anchored at its middle. With the edge at 400, a scale of 1 and a panel
            // 1920 high, the settings box starts at 400 + 90 + 1920 = 2410, above the phone's
            // 1920.
            const float bottomAfterLift = b.y0 + p.shorten * boxNode.scale.y / 2 + panel.size.height;
            EXPECT_GE(bottomAfterLift, assets_test::designSize(d).height) << p.layout;
            // Off screen at the start is not enough: at its resting place the box, at its stored
            // size, must be fully visible.
            EXPECT_GE(b.y0, 0) << p.layout;
            EXPECT_LE(b.y1, assets_test::designSize(d).height) << p.layout;
        }
    }
}

// The image, buttons and text of the alert are siblings below the root, so their boxes can be
// compared directly.
TEST_F(LayoutGeometry, DialogTextsAndButtonsLieOnTheirPanels) {
    for (Device d : {Device::Phone, Device::Pad}) {
        SCOPED_TRACE(assets_test::deviceName(d));
        useOrder(d, "zh-Hant_lproj", false);
        const LayoutDesc alert = layout("alertLayer");
        const LayoutNodeDesc& image = node(alert, "alertImage");
        ASSERT_TRUE(image.hasSize);
        EXPECT_EQ(image.size, engine::Size(776, 540));
        const Box dialog = box(image);
        const Box yes = box(node(alert, "yesBtn")), no = box(node(alert, "noBtn"));
        EXPECT_TRUE(yes.inside(dialog));
        EXPECT_TRUE(no.inside(dialog));
        EXPECT_FALSE(yes.overlaps(no));
        const LayoutNodeDesc& question = node(alert, "alertText");
        // Leaves a whole font size above and below the text's position, room for about two lines.
        // At y 1000 with a font size of 40, the buttons must end below 960 and the dialog's top
        // must be above 1040.
        EXPECT_GT(question.position.y - question.fontSize, yes.y1) << "the question runs into the buttons";
        EXPECT_LT(question.position.y + question.fontSize, dialog.y1);

        const LayoutDesc score = layout("scoreLayer");
        for (const char* panelName : {"scoreImage", "bestScoreImage"}) {
            const LayoutNodeDesc& panel = node(score, panelName);
            // The texts sit in the panel's own (unscaled) coordinates.
            const engine::Size scaled = sizeOf(panel);
            // sizeOf has applied the panel's scale, so it is divided out: a panel shown 300 high
            // at a scale of 0.5 has 600 units for its texts. A scale of 0 would make this
            // meaningless.
            const engine::Size ps(scaled.width / panel.scale.x, scaled.height / panel.scale.y);
            for (const auto& text : panel.children) {
                // Vertically the text must fit with half its font size on each side. Horizontally
                // just its position is checked, since the width depends on the score shown.
                const float half = text.fontSize / 2;
                EXPECT_GT(text.position.y - half, 0) << panelName << "/" << text.name;
                EXPECT_LT(text.position.y + half, ps.height) << panelName << "/" << text.name;
                EXPECT_GT(text.position.x, 0) << panelName << "/" << text.name;
                EXPECT_LT(text.position.x, ps.width) << panelName << "/" << text.name;
            }
        }
        const Box replay = box(node(score, "replayBtn")), home = box(node(score, "homeBtn")),
                  share = box(node(score, "shareBtn"));
        // The score panel and the buttons share the root as parent, so their stored boxes can be
        // compared as they are.
        const Box panel = box(node(score, "scoreImage"));
        EXPECT_FALSE(replay.overlaps(home));
        EXPECT_FALSE(replay.overlaps(share));
        EXPECT_FALSE(replay.overlaps(panel));
    }
}

}  // namespace
