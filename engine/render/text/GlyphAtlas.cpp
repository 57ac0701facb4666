// Glyph pages: shelf-packed coverage written as white with alpha into textures that change in
// place.
#include "engine/render/text/GlyphAtlas.h"

#include <algorithm>
#include <optional>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Transparent space around each glyph on its page. The card path may send a page at half or a
// quarter of its size (a small window); four texels keep a neighbour from bleeding in even then,
// and places on a four-texel grid keep each glyph's reduced texels its own.
constexpr int kGap = 4;

int roundUpToGap(int n) { return (n + kGap - 1) / kGap * kGap; }

}  // namespace

GlyphAtlas::GlyphAtlas(int pageWidth, int pageHeight) : pageWidth_(pageWidth), pageHeight_(pageHeight) {}

GlyphAtlas::Page& GlyphAtlas::newPage() {
    // Transparent white, so that a filtered edge keeps the glyph's colour rather than greying.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pageWidth_) * static_cast<std::size_t>(pageHeight_) * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
    Texture* texture = Texture::make(pageWidth_, pageHeight_, std::move(pixels), {});
    texture->changesInPlace_ = true;
    pages_.push_back(Page{RefPtr<Texture>(texture), AtlasPacker(pageWidth_, pageHeight_)});
    texture->release();  // the page's reference is the creator's
    return pages_.back();
}

GlyphAtlas::Spot GlyphAtlas::add(int width, int height, const std::uint8_t* coverage, int pitch) {
    if (width <= 0 || height <= 0) return {};
    const int boxW = roundUpToGap(width + 2 * kGap), boxH = roundUpToGap(height + 2 * kGap);
    if (boxW > pageWidth_ || boxH > pageHeight_) {
        log("font: a %dx%d glyph does not fit a %dx%d glyph page", width, height, pageWidth_, pageHeight_);
        return {};
    }
    Page* page = nullptr;
    std::optional<AtlasSpot> at;
    for (Page& p : pages_) {
        at = p.packer.insert(boxW, boxH);
        if (at) {
            page = &p;
            break;
        }
    }
    if (!at) {
        page = &newPage();
        at = page->packer.insert(boxW, boxH);
        if (!at) return {};
    }
    Texture& texture = *page->texture;
    const int x0 = at->x + kGap, y0 = at->y + kGap;
    std::uint8_t* pixels = texture.writablePixels();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = coverage + static_cast<std::ptrdiff_t>(y) * pitch;
        std::uint8_t* to = pixels + (static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(pageWidth_) +
                                     static_cast<std::size_t>(x0)) *
                                        4;
        for (int x = 0; x < width; ++x, to += 4) to[3] = from[x];
    }
    texture.noteChange(PixelRect{x0, y0, width, height});
    return Spot{&texture, PixelRect{x0 - 1, y0 - 1, width + 2, height + 2}};
}

void GlyphAtlas::clear() { pages_.clear(); }

}  // namespace engine
