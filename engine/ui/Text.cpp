// A text label: measured through the font cache and drawn as its glyph quads, tinted with its
// colour.
#include "engine/ui/Text.h"

#include "engine/render/text/FontCache.h"

namespace engine {

Text* Text::create() {
    auto* text = new Text();
    if (text->init()) {
        text->autorelease();
        return text;
    }
    delete text;
    return nullptr;
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    auto* label = new Text();
    if (label->init(text, fontName, fontSize)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool Text::init() {
    if (!Widget::init()) return false;
    // A label is decoration: it must not swallow touches meant for what lies below it.
    setTouchEnabled(false);
    // The text is still empty here, so this sets the content size to zero.
    remeasure();
    return true;
}

// Does not go through the plain init: the three fields are stored first, so the label is measured
// once, with its final values.
bool Text::init(const std::string& text, const std::string& fontName, float fontSize) {
    if (!Widget::init()) return false;
    setTouchEnabled(false);
    text_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize;
    remeasure();
    return true;
}

void Text::setString(const std::string& text) {
    // The size already matches an unchanged string, so setting the same text repeatedly costs no
    // measuring.
    if (text == text_) return;
    text_ = text;
    remeasure();
}

void Text::setFontName(const std::string& fontName) {
    if (fontName == fontName_) return;
    fontName_ = fontName;
    remeasure();
}

void Text::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    remeasure();
}

// Keeps the content size in step with text, font name and font size; whatever changes one of them
// must end here. A size set from outside lasts only until the next call.
void Text::remeasure() {
    if (text_.empty()) {
        setContentSize(Size::ZERO);
        return;
    }
    setContentSize(FontCache::getInstance().measure(text_, fontName_, fontSize_));
}

void Text::draw(DrawList& list, const AffineTransform& toWorld) const {
    if (text_.empty()) return;
    const Color3B& node = getColor();
    // Each channel is a product scaled back by 255, rounded down: 255 leaves the other factor
    // unchanged, while 128 with 128 gives 16384 / 255 = 64. Alpha combines the text colour's own
    // alpha with the node's opacity.
    const Color4B color(static_cast<std::uint8_t>(textColor_.r * node.r / 255),
                        static_cast<std::uint8_t>(textColor_.g * node.g / 255),
                        static_cast<std::uint8_t>(textColor_.b * node.b / 255),
                        static_cast<std::uint8_t>(textColor_.a * getOpacity() / 255));
    for (const GlyphQuad& glyph : FontCache::getInstance().glyphQuads(text_, fontName_, fontSize_)) {
        addQuad(list, toWorld, glyph.page, glyph.box, color, glyph.u0, glyph.v0, glyph.u1, glyph.v1);
    }
}

}  // namespace engine
