// A layer that fills its content rectangle with one colour at an opacity of 0-255.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    static LayerColor* create();                      // transparent black, visible size
    static LayerColor* create(const Color4B& color);  // visible size
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void draw(DrawList& list, const AffineTransform& toWorld) const override;
};

}  // namespace engine
