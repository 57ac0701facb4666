// A line (or lines) of text in a named font and size; the content size is the measured text.
// Drawn in the text colour (times the node colour and opacity). Takes no touches unless
// touch is enabled.
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine {

class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;
    bool init(const std::string& text, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }

    void draw(DrawList& list, const AffineTransform& toWorld) const override;

protected:
    Text() = default;

private:
    void remeasure();
    std::string text_;
    std::string fontName_;
    float fontSize_ = 24;
    Color4B textColor_ = Color4B::WHITE;
};

}  // namespace engine
