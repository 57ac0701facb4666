// Turns layout descriptions into node trees: one node per description, of its kind, with its
// properties, and a plain named node in place of anything that cannot be built.
#include "engine/ui/LayoutLoader.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/io/SearchOrderCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

Node* placeholder(const std::string& name) {
    Node* node = Node::create();
    node->setName(name);
    return node;
}

// The node of the description's kind with its kind's own properties; null for an unknown kind.
Node* makeNode(const LayoutNodeDesc& d) {
    const std::string& k = d.kind;
    if (k == "Node") return Node::create();
    if (k == "Layer") return Layer::create();
    if (k == "LayerColor") {
        const Color4B fill(d.color, static_cast<std::uint8_t>(d.opacity));
        return d.hasSize ? LayerColor::create(fill, d.size.width, d.size.height) : LayerColor::create(fill);
    }
    if (k == "Sprite") return d.file.empty() ? Sprite::create() : Sprite::create(d.file);
    if (k == "ImageView") {
        ImageView* view = ImageView::create(d.file);
        if (!view) return nullptr;
        view->setCapInsets(d.capInsets);
        view->setScale9Enabled(d.scale9);
        return view;
    }
    if (k == "Text") {
        Text* text = Text::create(d.text, d.fontName, d.fontSize);
        if (!text) return nullptr;
        text->setTextColor(Color4B(d.color, 255));
        return text;
    }
    if (k == "Button") {
        Button* button = Button::create(d.normal, d.pressed, d.disabled);
        if (!button) return nullptr;
        button->setEnabled(d.enabled);
        return button;
    }
    if (k == "CheckBox") {
        CheckBox* box = CheckBox::create(d.background, d.cross);
        if (!box) return nullptr;
        box->setSelected(d.selected);
        box->setEnabled(d.enabled);
        return box;
    }
    if (k == "Particle") {
        ParticleSystem* system = ParticleSystem::create(d.file);
        if (!system) return nullptr;
        // A layout's emitter belongs to the layout: it plays its description's duration and
        // stays in the tree so that the screen can find it again.
        system->setAutoRemoveOnFinish(false);
        return system;
    }
    return nullptr;
}

void applyCommon(Node* node, const LayoutNodeDesc& d) {
    node->setName(d.name);
    node->setTag(d.tag);
    node->setAnchorPoint(d.anchor);
    node->setPosition(d.position);
    node->setScale(d.scale.x, d.scale.y);
    node->setVisible(d.visible);
    node->setLocalZOrder(d.zOrder);
    // A text's size is what it measures and an emitter has none; every other kind takes the
    // size the layout gives (an image view without nine-slice keeps its picture's size).
    if (d.hasSize && d.kind != "Text" && d.kind != "Particle") node->setContentSize(d.size);
    // A text takes the colour as its text colour; tinting it again would square it.
    if (d.kind != "Text") node->setColor(d.color);
    node->setOpacity(static_cast<std::uint8_t>(d.opacity < 0 ? 0 : d.opacity > 255 ? 255 : d.opacity));
    if (auto* widget = dynamic_cast<Widget*>(node)) widget->setCallbackName(d.callbackName);
}

Node* build(const LayoutNodeDesc& d) {
    Node* node = makeNode(d);
    if (!node) {
        log("layout: unknown node kind %s for node %s; an empty node stands in", quoteForLog(d.kind).c_str(),
            quoteForLog(d.name).c_str());
        node = Node::create();
    }
    applyCommon(node, d);
    for (const LayoutNodeDesc& child : d.children) node->addChild(build(child), child.zOrder);
    return node;
}

}  // namespace

Node* LayoutLoader::createNode(const std::string& baseName) {
    // A screen made again (the game-over layer after every game) builds from the layout read
    // the first time; reading and parsing it again was a twelfth of a drop.
    static SearchOrderCache<LayoutDesc> known;
    if (const LayoutDesc* desc = known.find(baseName)) return createNode(*desc);
    LayoutDesc desc;
    // readLayout writes the one "layout: ..." line that says what was wrong with the file.
    if (!readLayout(baseName, desc)) return placeholder(baseName);
    return createNode(known.keep(baseName, std::move(desc)));
}

Node* LayoutLoader::createNode(const LayoutDesc& desc) { return build(desc.root); }

}  // namespace engine
