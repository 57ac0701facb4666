// Render to texture: node trees drawn into an off-screen RGBA target and saved as a PNG in the
// writable folder during the frame's completion phase.
#include "engine/capture/RenderTexture.h"

#include <utility>
#include <vector>

#include "engine/io/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// Pictures the pending quads point at; held so that a node removed between drawing and the
// completion phase cannot free a picture the list still names.
std::vector<RefPtr<Texture>> holdTextures(const DrawList& list) {
    std::vector<RefPtr<Texture>> held;
    const Texture* last = nullptr;
    for (const Quad& q : list.quads()) {
        if (q.texture && q.texture != last) {
            held.emplace_back(const_cast<Texture*>(q.texture));
            last = q.texture;
        }
    }
    return held;
}

}  // namespace

RenderTexture* RenderTexture::create(int widthPixels, int heightPixels) {
    auto* target = new RenderTexture();
    if (target->init(widthPixels, heightPixels)) {
        target->autorelease();
        return target;
    }
    delete target;
    return nullptr;
}

bool RenderTexture::init(int widthPixels, int heightPixels) {
    renderer_ = Renderer::createOffscreen(widthPixels, heightPixels);
    if (!renderer_) return false;
    width_ = widthPixels;
    height_ = heightPixels;
    renderer_->setDesignViewport(Size(static_cast<float>(width_), static_cast<float>(height_)));
    // A target nobody drew into yet still saves as a transparent picture of its size.
    renderer_->render(DrawList(), Color4B(0, 0, 0, 0));
    return true;
}

RenderTexture::~RenderTexture() = default;

void RenderTexture::begin() { list_.clear(); }

void RenderTexture::drawNode(Node* node) {
    if (!node) return;
    // The node keeps its own scale, anchor and children but is placed at the target's origin:
    // undo its position by starting from the inverse of its transform with the position removed.
    const AffineTransform toParent = node->getNodeToParentTransform();
    AffineTransform atOrigin = toParent;
    atOrigin.tx -= node->getPosition().x;
    atOrigin.ty -= node->getPosition().y;
    const float det = toParent.a * toParent.d - toParent.b * toParent.c;
    if (det == 0) return;  // scaled to nothing: nothing to draw
    node->visit(list_, atOrigin.concat(toParent.inverse()));
}

void RenderTexture::end() {
    if (!renderer_) return;
    renderer_->render(list_, Color4B(0, 0, 0, 0));
    list_.clear();
}

void RenderTexture::saveToFile(const std::string& fileName, SaveCallback callback) {
    const std::string path = FileUtils::join(FileUtils::getInstance().getWritablePath(), fileName);
    RefPtr<RenderTexture> self(this);
    auto held = holdTextures(list_);
    Director::getInstance()->queueCompletion([self, path, callback = std::move(callback), held = std::move(held)]() {
        RenderTexture* target = self.get();
        bool written = false;
        if (target->renderer_) {
            // Quads drawn after end() (or with no end() at all) still belong in the picture.
            if (!target->list_.empty()) target->end();
            written = target->renderer_->savePng(path);
        }
        if (callback) callback(target, path, written);
    });
}

}  // namespace engine
