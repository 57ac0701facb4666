// Layouts become node trees of the right kinds with every property the layout gives, stored
// callback names but no bound handlers, and a named empty node for anything that cannot be built.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/io/FileUtils.h"
#include "engine/render/image/TextureCache.h"
#include "engine/render/text/FontCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Builds layout descriptions in memory or as JSON files, has the loader turn them into nodes and
// checks those nodes through their own getters. The pictures and the particle description that the
// layouts name are written before each test.
class LayoutLoaderTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        writePicture("bg.png", 64, 32);
        writePicture("btn.png", 50, 20);
        writePicture("btn_hl.png", 50, 20);
        writePicture("btn_off.png", 50, 20);
        writePicture("box.png", 30, 30);
        writePicture("tick.png", 20, 20);
        // The duration of 0.5 is what the particle test later reads back from the emitter, which
        // shows that the file was really used.
        writeFile("sparks.plist", "<plist version=\"1.0\"><dict><key>duration</key><real>0.5</real></dict></plist>");
    }
    // Fills in just the kind and the name, so all other fields keep their defaults and a test
    // shows just the properties it is about.
    static LayoutNodeDesc kind(const std::string& k, const std::string& name) {
        LayoutNodeDesc d;
        d.kind = k;
        d.name = name;
        return d;
    }
    // Wraps one node as the root of a layout and hands the result to the scene, which keeps it
    // alive; the returned pointer does not own the node.
    Node* load(const LayoutNodeDesc& root) {
        LayoutDesc desc;
        desc.root = root;
        Node* node = LayoutLoader::createNode(desc);
        scene->addChild(node);
        return node;
    }
};

// A kind as written in a layout, with a test for the class that must come out of it.
struct KindCase {
    const char* kind;
    std::function<bool(Node*)> isRightClass;
};

TEST_F(LayoutLoaderTest, EveryKindBecomesANodeOfItsClass) {
    const KindCase cases[] = {
        {"Node",
         [](Node* n) {
             // A dynamic_cast also succeeds for derived classes, so a plain node has to be shown
             // not to be one of the special kinds.
             return n && !dynamic_cast<Layer*>(n) && !dynamic_cast<Sprite*>(n) && !dynamic_cast<Widget*>(n);
         }},
        {"Layer", [](Node* n) { return dynamic_cast<Layer*>(n) && !dynamic_cast<LayerColor*>(n); }},
        {"LayerColor", [](Node* n) { return dynamic_cast<LayerColor*>(n) != nullptr; }},
        {"Sprite", [](Node* n) { return dynamic_cast<Sprite*>(n) != nullptr; }},
        {"ImageView", [](Node* n) { return dynamic_cast<ImageView*>(n) != nullptr; }},
        {"Text", [](Node* n) { return dynamic_cast<Text*>(n) != nullptr; }},
        {"Button", [](Node* n) { return dynamic_cast<Button*>(n) != nullptr; }},
        {"CheckBox", [](Node* n) { return dynamic_cast<CheckBox*>(n) != nullptr; }},
        {"Particle", [](Node* n) { return dynamic_cast<ParticleSystem*>(n) != nullptr; }},
    };
    LayoutNodeDesc root = kind("Node", "root");
    // The children get names made from their kinds, so the loop below can find each one again in
    // the finished tree.
    for (const KindCase& c : cases) root.children.push_back(kind(c.kind, std::string("the ") + c.kind));
    Node* tree = load(root);
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.kind);
        // A child that is absent comes as null; the casts then give null as well, and the case
        // fails without a crash.
        EXPECT_TRUE(c.isRightClass(tree->getChildByName(std::string("the ") + c.kind)));
    }
    // Just the loader's own lines are looked at, because the nodes here are made without the files
    // they could name.
    EXPECT_TRUE(logLinesStartingWith("layout: ").empty());
}

TEST_F(LayoutLoaderTest, CommonPropertiesAreApplied) {
    LayoutNodeDesc d = kind("Sprite", "hero");
    d.file = "bg.png";
    d.tag = 17;
    d.position = Vec2(120, 340);
    d.anchor = Vec2(0, 1);
    // The two scale factors differ, so mixing up x and y would be noticed.
    d.scale = Vec2(2, 0.5f);
    d.visible = false;
    d.color = Color3B{10, 20, 30};
    d.opacity = 99;
    LayoutNodeDesc root = kind("Node", "root");
    root.children.push_back(d);
    Node* hero = load(root)->getChildByName("hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getTag(), 17);
    EXPECT_EQ(hero->getPosition(), Vec2(120, 340));
    EXPECT_EQ(hero->getAnchorPoint(), Vec2(0, 1));
    EXPECT_FLOAT_EQ(hero->getScaleX(), 2);
    EXPECT_FLOAT_EQ(hero->getScaleY(), 0.5f);
    EXPECT_FALSE(hero->isVisible());
    EXPECT_EQ(hero->getColor(), (Color3B{10, 20, 30}));
    EXPECT_EQ(hero->getOpacity(), 99);
    // The content size is that of the picture, 64 x 32, and the scale does not enter into it.
    EXPECT_EQ(hero->getContentSize(), Size(64, 32));
    EXPECT_EQ(static_cast<Sprite*>(hero)->getFileName(), "bg.png");
}

TEST_F(LayoutLoaderTest, ChildrenKeepTheirOrderOfAddingAndTheirZOrders) {
    LayoutNodeDesc root = kind("Layer", "root");
    // The order of adding, back, front, middle, differs on purpose from the z order -1, 0, 5, so
    // that the two lists below cannot be mixed up.
    for (auto [name, z] : {std::pair{"back", -1}, std::pair{"front", 5}, std::pair{"middle", 0}}) {
        LayoutNodeDesc child = kind("Node", name);
        child.zOrder = z;
        root.children.push_back(child);
    }
    // Index 2 is the child added last, middle, so the grandchild sits two levels below the root.
    root.children[2].children.push_back(kind("Node", "grandchild"));
    Node* tree = load(root);
    std::vector<std::string> added, drawn;
    for (Node* n : tree->getChildren()) added.push_back(n->getName());
    for (Node* n : tree->getChildrenInDrawOrder()) drawn.push_back(n->getName());
    EXPECT_EQ(added, (std::vector<std::string>{"back", "front", "middle"}));
    EXPECT_EQ(drawn, (std::vector<std::string>{"back", "middle", "front"}));
    EXPECT_EQ(tree->getChildByName("front")->getLocalZOrder(), 5);
    // The search goes through all levels, while getChildByName above is asked about direct
    // children.
    EXPECT_NE(tree->findDescendantByName("grandchild"), nullptr);
}

TEST_F(LayoutLoaderTest, AButtonGetsItsPicturesStateAndCallbackName) {
    LayoutNodeDesc d = kind("Button", "pauseBtn");
    d.normal = "btn.png";
    d.pressed = "btn_hl.png";
    d.disabled = "btn_off.png";
    d.enabled = false;
    d.callbackName = "clickPauseBtn";
    d.position = Vec2(100, 100);
    // The loaded root is itself the button, so a layout does not need a container around it.
    Button* b = dynamic_cast<Button*>(load(d));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getNormalFile(), "btn.png");
    EXPECT_EQ(b->getPressedFile(), "btn_hl.png");
    EXPECT_EQ(b->getDisabledFile(), "btn_off.png");
    EXPECT_FALSE(b->isEnabled());
    // The disabled picture is current right after loading, so the state from the layout has taken
    // effect along with the pictures.
    EXPECT_EQ(b->getCurrentFile(), "btn_off.png");
    // The layout gives a name and not a function; binding a handler to it is left to whoever uses
    // the tree.
    EXPECT_EQ(b->getCallbackName(), "clickPauseBtn");
    EXPECT_EQ(b->getContentSize(), Size(50, 20));
}

TEST_F(LayoutLoaderTest, ACheckBoxGetsItsPicturesSelectionAndCallbackName) {
    LayoutNodeDesc d = kind("CheckBox", "musicCheckBox");
    d.background = "box.png";
    d.cross = "tick.png";
    d.selected = true;
    d.callbackName = "clickMusicCheckBox";
    CheckBox* box = dynamic_cast<CheckBox*>(load(d));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getBackgroundFile(), "box.png");
    EXPECT_EQ(box->getCrossFile(), "tick.png");
    EXPECT_TRUE(box->isSelected());
    // The layout does not mention the enabled state, and a widget is enabled by default.
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(box->getCallbackName(), "clickMusicCheckBox");
}

TEST_F(LayoutLoaderTest, AnImageViewGetsNineSliceInsetsAndSize) {
    LayoutNodeDesc d = kind("ImageView", "panel");
    d.file = "bg.png";
    d.scale9 = true;
    // The centre starts 8 points in and ends at 56 of 64 across and 24 of 32 down, which leaves
    // caps of 8 on all four sides.
    d.capInsets = Rect(8, 8, 48, 16);
    d.hasSize = true;
    d.size = Size(300, 200);
    ImageView* v = dynamic_cast<ImageView*>(load(d));
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isScale9Enabled());
    EXPECT_EQ(v->getCapInsets(), Rect(8, 8, 48, 16));
    // The size from the layout wins over the 64 x 32 of the picture, which it can do only because
    // nine-slice is on.
    EXPECT_EQ(v->getContentSize(), Size(300, 200));
    EXPECT_EQ(v->getFileName(), "bg.png");
}

TEST_F(LayoutLoaderTest, ATextGetsItsStringFontSizeAndColour) {
    LayoutNodeDesc d = kind("Text", "score");
    d.text = "1200";
    d.fontName = "BRLNSDB.TTF";
    d.fontSize = 72;
    d.color = Color3B{255, 200, 0};
    d.hasSize = true;
    d.size = Size(5, 5);  // a text is as large as it measures, whatever the layout says
    Text* t = dynamic_cast<Text*>(load(d));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getString(), "1200");
    EXPECT_EQ(t->getFontName(), "BRLNSDB.TTF");
    EXPECT_FLOAT_EQ(t->getFontSize(), 72);
    // The layout's colour becomes the colour of the text, made opaque, and the node's own tint
    // stays white.
    EXPECT_EQ(t->getTextColor(), Color4B(255, 200, 0, 255));
    EXPECT_EQ(t->getColor(), Color3B::WHITE);
    // The expected size comes from the same measuring the text relies on, so the test does not
    // depend on the metrics of a particular font.
    EXPECT_EQ(t->getContentSize(), FontCache::getInstance().measure("1200", "BRLNSDB.TTF", 72));
}

TEST_F(LayoutLoaderTest, ALayerColorIsFilledWithTheLayoutsColourAndSize) {
    LayoutNodeDesc d = kind("LayerColor", "shade");
    d.color = Color3B{0, 0, 0};
    d.opacity = 150;
    // This kind has no picture to take a size from, so the size in the layout is what it covers.
    d.hasSize = true;
    d.size = Size(400, 300);
    Node* shade = load(d);
    EXPECT_EQ(shade->getContentSize(), Size(400, 300));
    EXPECT_EQ(shade->getColor(), (Color3B{0, 0, 0}));
    EXPECT_EQ(shade->getOpacity(), 150);
}

TEST_F(LayoutLoaderTest, AParticleNodePlaysItsDescriptionOnceAndStaysInTheTree) {
    LayoutNodeDesc d = kind("Particle", "sparks");
    d.file = "sparks.plist";
    auto* p = dynamic_cast<ParticleSystem*>(load(d));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getFileName(), "sparks.plist");
    // The duration is read from sparks.plist, not from the layout, which names just the file.
    EXPECT_FLOAT_EQ(p->getDuration(), 0.5f);
    // A finished emitter stays in place, so code that looks it up by name later still finds it.
    EXPECT_FALSE(p->isAutoRemoveOnFinish());
}

TEST_F(LayoutLoaderTest, AnUnknownKindIsOneLogLineAndANamedEmptyNodeThatKeepsItsChildren) {
    LayoutNodeDesc root = kind("Layer", "root");
    LayoutNodeDesc odd = kind("Slider", "volume");
    // The tag and the child are set to show that an unknown kind loses its behaviour but not its
    // common properties or its subtree.
    odd.tag = 4;
    odd.children.push_back(kind("Node", "knob"));
    root.children.push_back(odd);
    Node* tree = load(root);
    const std::vector<std::string> lines = logLinesStartingWith("layout: ");
    ASSERT_EQ(lines.size(), 1u);
    // The log line has to name the kind, so that the faulty entry can be found in the layout.
    EXPECT_NE(lines[0].find("Slider"), std::string::npos);
    Node* stand = tree->getChildByName("volume");
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->getTag(), 4);
    EXPECT_NE(stand->getChildByName("knob"), nullptr);
    EXPECT_EQ(dynamic_cast<Widget*>(stand), nullptr);
}

TEST_F(LayoutLoaderTest, AnUnknownKindOfAMegabyteIsQuotedInAShortLine) {
    LayoutNodeDesc root = kind("Layer", "root");
    // 1 << 20 is 1048576 characters, given to both the kind and the name, as either of them is
    // quoted in the log line.
    root.children.push_back(kind(std::string(1 << 20, 'S'), std::string(1 << 20, 'n')));
    load(root);
    const std::vector<std::string> lines = logLinesStartingWith("layout: ");
    ASSERT_EQ(lines.size(), 1u);
    // A long text is cut to its first 200 characters, followed by dots and its full length in
    // bytes, so the line stays short however large the layout's strings are.
    EXPECT_EQ(lines[0], "layout: unknown node kind \"" + std::string(200, 'S') + "...\" (1048576 bytes) for node \"" +
                            std::string(200, 'n') + "...\" (1048576 bytes); an empty node stands in");
}

TEST_F(LayoutLoaderTest, AFileBecomesItsTree) {
    writeFile("menu.json", R"({"root": {"kind": "Layer", "name": "root", "children": [
        {"kind": "Button", "name": "playBtn", "normal": "btn.png", "callback": "clickPlayBtn", "position": [10, 20]},
        {"kind": "Sprite", "name": "logo", "file": "bg.png", "zOrder": 2}]}})");
    // The name is given without .json, which the loader adds. The tree is not put into the scene
    // here, so the test must not empty the autorelease pool while it still uses root.
    Node* root = LayoutLoader::createNode("menu");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "root");
    auto* play = dynamic_cast<Button*>(root->getChildByName("playBtn"));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getCallbackName(), "clickPlayBtn");
    // The two-element array in the file becomes x and y in that order.
    EXPECT_EQ(play->getPosition(), Vec2(10, 20));
    EXPECT_EQ(root->getChildByName("logo")->getLocalZOrder(), 2);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(LayoutLoaderTest, EachCallBuildsAFreshTreeAndANewSearchOrderReadsTheLanguageFoldersLayout) {
    writeFile("title.json", R"({"root": {"kind": "Node", "name": "english"}})");
    std::filesystem::create_directories(folder + "/zh");
    writeFile("zh/title.json", R"({"root": {"kind": "Node", "name": "chinese"}})");
    Node* first = LayoutLoader::createNode("title");
    Node* second = LayoutLoader::createNode("title");
    // Both trees are still alive here, so different pointers really mean two nodes and not one
    // address used twice. A caller can therefore change its tree without touching another's.
    EXPECT_NE(first, second);
    EXPECT_EQ(second->getName(), "english");
    // From here the bare name means zh/title.json. A layout remembered by name alone would still
    // give the english tree.
    FileUtils::getInstance().setSearchPaths({"zh"});
    EXPECT_EQ(LayoutLoader::createNode("title")->getName(), "chinese");
    // Emptying the search paths must bring back the layout in the base folder, not the one read
    // last.
    FileUtils::getInstance().setSearchPaths({});
    EXPECT_EQ(LayoutLoader::createNode("title")->getName(), "english");
    EXPECT_TRUE(logLines.empty());
}

struct BrokenFileCase {
    const char* what;
    const char* contents;  // null: no file
};

TEST_F(LayoutLoaderTest, AMissingOrBrokenFileIsOneLogLineAndAnEmptyNodeNamedAfterIt) {
    const BrokenFileCase cases[] = {
        {"missing", nullptr},
        {"not JSON", "{ this is not json"},
        {"wrong types", R"({"root": {"kind": "Button", "name": 5}})"},
    };
    for (const BrokenFileCase& c : cases) {
        SCOPED_TRACE(c.what);
        logLines.clear();
        // The two broken files use the same name with new contents, and each case must log its own
        // line, so a failure cannot be hidden by the one before.
        if (c.contents) writeFile("broken.json", c.contents);
        Node* n = LayoutLoader::createNode(c.contents ? "broken" : "absent");
        ASSERT_NE(n, nullptr);
        // The node carries the name that was asked for, not one from the file. In the case of
        // wrong types the kind is a valid Button, but the faulty name makes the loader give up the
        // whole layout.
        EXPECT_EQ(n->getName(), c.contents ? "broken" : "absent");
        EXPECT_EQ(n->getChildrenCount(), 0u);
        EXPECT_EQ(logLines.size(), 1u);
        // Together with the count before, this says that the one line written is the loader's.
        EXPECT_EQ(logLinesStartingWith("layout: ").size(), 1u);
    }
}

}  // namespace
