// Fonts resolved by name, texts laid out from their glyphs, and glyph pictures kept on glyph pages.
// Resolution: a font file of that name on the search path, then the alias table kept with the
// assets ("fonts/aliases.txt" on the search path) through fontconfig; a CJK-capable font when
// the text holds Chinese characters. A font that cannot be found is one log line and a
// fallback font; a text with no font at all draws as a placeholder of its size. Lines ('\n') are
// centred in the block, one line skip of the font apart.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/image/Texture.h"

namespace engine {

// One glyph of a laid-out text: a part of a glyph page drawn over a box of the text's block.
struct GlyphQuad {
    const Texture* page = nullptr;
    Rect box;                              // in the block, origin bottom left (a node's content)
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // the part of the page, v from its top
};

class FontCache {
public:
    static FontCache& getInstance();

    // The size in points of the text drawn in that font and size (one line, or several
    // separated by '\n'), from the glyphs' advances, bearings and kerning. Remembered per string,
    // font and size until the search order changes: a count-up measures every number it shows.
    Size measure(const std::string& utf8, const std::string& fontName, float fontSize);
    // The text as glyph quads in its measured block: white glyphs with alpha that the node
    // tints. Each glyph is drawn once onto a glyph page and shared by every text that uses it;
    // with no font at all, one placeholder quad over the block. Good until the next call.
    const std::vector<GlyphQuad>& glyphQuads(const std::string& utf8, const std::string& fontName, float fontSize);
    // The font file a name resolves to for this text (for tests and logs).
    std::string resolve(const std::string& fontName, const std::string& utf8);
    // Glyph pictures kept (each on a glyph page once drawn) and the glyph pages made.
    std::size_t getCachedGlyphCount() const;
    std::size_t getGlyphPageCount() const;
    // Forgets every text, glyph, face and resolution (the next use resolves and opens afresh).
    void clear();
    // Starts the system's font lookup (its configuration and font lists, a few milliseconds) on
    // a thread of its own, for a host that has other work before its first text; the first
    // lookup waits for it. Nothing where there is no such lookup.
    static void startFontLookupEarly();
};

}  // namespace engine
