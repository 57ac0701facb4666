// The coloured layer: one solid rectangle over its content size.
#include "engine/scene/LayerColor.h"

#include "engine/render/DrawList.h"
#include "engine/scene/NodeServices.h"

namespace engine {

// Fills a layer's content rectangle with one colour. The coloured factories and init() all end in
// the three-argument initWithColor, which splits the colour into the node's own colour and
// opacity. draw() joins them again on each call, so later changes to colour, opacity or size show
// in the next draw.
LayerColor* LayerColor::create() { return createAutoreleased<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    // Not yet autoreleased, so nothing else would free it.
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
    const Size visible = NodeServices::get().getVisibleSize();
    return initWithColor(color, visible.width, visible.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The base layer's own step, not init(): that is this class's and would come back here.
    if (!Layer::init()) return false;
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    // Has to follow Layer::init(), which sets the visible size and would overwrite this one.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(DrawList& list, const AffineTransform& toWorld) const {
    const Size& size = getContentSize();
    Quad quad;
    quad.texture = nullptr;
    // Counter-clockwise from the bottom left: 100 by 50 at (10, 20), unscaled under an identity
    // parent, gives (10, 20), (110, 20), (110, 70), (10, 70).
    quad.corners[0] = toWorld.apply({0, 0});
    quad.corners[1] = toWorld.apply({size.width, 0});
    quad.corners[2] = toWorld.apply({size.width, size.height});
    quad.corners[3] = toWorld.apply({0, size.height});
    quad.color = Color4B(getColor(), getOpacity());
    list.add(quad);
}

}  // namespace engine
