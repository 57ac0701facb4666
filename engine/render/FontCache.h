// Fonts resolved by name and texts rasterised into textures, cached per string, font and size.
// Resolution: a font file of that name on the search path, then the alias table kept with the
// assets ("fonts/aliases.txt" on the search path) through fontconfig; a CJK-capable font when
// the text holds Chinese characters. A font that cannot be found is one log line and a
// fallback font; rasterising never answers null. Lines ('\n') are centred in the block, one line
// skip of the font apart.
#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/render/Texture.h"

namespace engine {

class FontCache {
public:
    static FontCache& getInstance();

    // The size in points of the text drawn in that font and size (one line, or several
    // separated by '\n'). Remembered per string, font and size until the search order changes:
    // a count-up measures every number it shows.
    Size measure(const std::string& utf8, const std::string& fontName, float fontSize);
    // White text with alpha on a transparent texture; the node tints it. Cached.
    Texture* rasterize(const std::string& utf8, const std::string& fontName, float fontSize);
    // The font file a name resolves to for this text (for tests and logs).
    std::string resolve(const std::string& fontName, const std::string& utf8);
    // The number of rasterised texts kept. The cache is bounded: when it is full, the texts used
    // least recently that nothing else holds are dropped (a count-up makes a new string a tick).
    std::size_t getCachedTextCount() const;
    // Forgets every text, face and resolution (the next use resolves and opens afresh).
    void clear();
};

}  // namespace engine
