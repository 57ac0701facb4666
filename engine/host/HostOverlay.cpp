// The keyboard cursor's frame and the banner, as engine nodes.
#include "engine/host/HostOverlay.h"

#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Above every layer the game uses.
constexpr int kOverlayZ = 1 << 20;
constexpr float kEdge = 6;
const Color4B kFrameColour(255, 255, 255, 235);
const Color4B kFrameShadow(20, 20, 40, 200);
const Color4B kHeldFill(255, 255, 255, 70);

LayerColor* bar(const Color4B& colour) { return LayerColor::create(colour, 1, 1); }

}  // namespace

HostOverlay::HostOverlay() {
    cursor_.reset(Node::create());
    // A dark frame under a white one reads on light and dark themes alike.
    for (const Color4B& colour : {kFrameShadow, kFrameColour}) {
        for (int side = 0; side < 4; ++side) cursor_->addChild(bar(colour), 0, side);
    }
    fill_.reset(bar(kHeldFill));
    cursor_->addChild(fill_.get(), -1);
    cursor_->setVisible(false);
}

HostOverlay::~HostOverlay() { detach(); }

void HostOverlay::attach(Node* node, Scene* running, int z) {
    if (!running || node->getParent() == running) return;
    if (node->getParent()) node->removeFromParentAndCleanup(false);
    running->addChild(node, z);
}

void HostOverlay::showCursor(Scene* running, const std::optional<Rect>& cell, bool holding) {
    if (!cell || !running) {
        cursor_->setVisible(false);
        return;
    }
    attach(cursor_.get(), running, kOverlayZ);
    cursor_->setVisible(true);
    cursor_->setPosition(cell->origin);
    const float w = cell->size.width, h = cell->size.height;
    // Children: four shadow bars, four white bars (tags 0 to 3 each: bottom, top, left, right),
    // then the fill; the shadow is one edge wider on every side.
    int index = 0;
    for (Node* child : cursor_->getChildren()) {
        if (child == fill_.get()) continue;
        const float grow = index < 4 ? kEdge / 2 : 0;
        const float e = kEdge + 2 * grow;
        auto* edge = static_cast<LayerColor*>(child);
        switch (index % 4) {
            case 0:
                edge->setPosition(-grow, -grow);
                edge->setContentSize(Size(w + 2 * grow, e));
                break;
            case 1:
                edge->setPosition(-grow, h - kEdge - grow);
                edge->setContentSize(Size(w + 2 * grow, e));
                break;
            case 2:
                edge->setPosition(-grow, -grow);
                edge->setContentSize(Size(e, h + 2 * grow));
                break;
            default:
                edge->setPosition(w - kEdge - grow, -grow);
                edge->setContentSize(Size(e, h + 2 * grow));
                break;
        }
        ++index;
    }
    fill_->setContentSize(Size(w, h));
    fill_->setVisible(holding);
}

void HostOverlay::showHintOnce(Scene* running, const std::string& hint, double now, double seconds) {
    if (hintShown_ || !running) return;
    hintShown_ = true;
    showBanner(running, hint, now, seconds);
}

void HostOverlay::showBanner(Scene* running, const std::string& text, double now, double seconds) {
    if (!running) return;
    if (hint_) hint_->removeFromParentAndCleanup(true);
    hintUntil_ = now + seconds;
    // Along the bottom edge, under the tray's pieces and clear of the buttons at the top.
    const Size visible = running->getContentSize();
    constexpr float kPanelHeight = 150;
    auto* panel = LayerColor::create(Color4B(20, 20, 40, 215), visible.width, kPanelHeight);
    Text* label = Text::create(text, "HelveticaNeueLTPro-Md.ttf", 44);
    label->setTextColor(Color4B(255, 255, 255, 255));
    label->setPosition(visible.width / 2, kPanelHeight / 2);
    panel->addChild(label);
    hint_.reset(panel);
    attach(hint_.get(), running, kOverlayZ + 1);
}

void HostOverlay::tick(Scene* running, double now) {
    if (!hint_) return;
    if (now >= hintUntil_) {
        hint_->removeFromParentAndCleanup(true);
        hint_.reset();
        return;
    }
    attach(hint_.get(), running, kOverlayZ + 1);
}

void HostOverlay::detach() {
    for (Node* node : {cursor_.get(), hint_.get()}) {
        if (node && node->getParent()) node->removeFromParentAndCleanup(true);
    }
}

}  // namespace engine
