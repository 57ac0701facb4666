// The texts of the player features' own screens (statistics, help, the menu's bests, the HUD's
// badge): English as written, or, when the device's language is Chinese, the Java side's text
// of that id from its language files; in the language's font.
#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class Text;
}

class FeatureText {
public:
    // The wording in the device's language; the English one where the Java side has none.
    static std::string wording(const char* english, int id);
    // A text node of that string in the language's font ("Thonburi" for Chinese, else
    // "BRLNSDB.TTF"), size and colour; null when it cannot be made. Autoreleased.
    static engine::Text* create(const std::string& text, float size, const engine::Color4B& colour);
};
