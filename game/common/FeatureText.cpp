// The player features' texts and their fonts.
#include "common/FeatureText.h"

#include "common/PlatformUtils.h"
#include "engine/ui/Text.h"

namespace {

bool chinese() { return PlatformUtils::getCurrentLanguage() == "ch"; }

}  // namespace

std::string FeatureText::wording(const char* english, int id) {
    if (!chinese()) return english;
    const std::string local = PlatformUtils::localizeString(english, id);
    // The Java side answers "init" for an id its files do not have.
    return local.empty() || local == "init" ? english : local;
}

engine::Text* FeatureText::create(const std::string& text, float size, const engine::Color4B& colour) {
    engine::Text* label = engine::Text::create(text, chinese() ? "Thonburi" : "BRLNSDB.TTF", size);
    if (label) label->setTextColor(colour);
    return label;
}
