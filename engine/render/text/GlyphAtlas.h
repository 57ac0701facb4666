// Pages of glyph pictures: each glyph's coverage goes once onto a page as white with that alpha,
// and every text drawn in it draws quads from the page. A page is one Texture that changes in
// place as glyphs arrive (the card path sends only the changed area again; the rasteriser samples
// it as any picture). Glyphs stay for the life of the atlas: a game shows a bounded set of
// characters in a few sizes, and a count-up only ever needs the ten digits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/image/AtlasPacker.h"
#include "engine/render/image/Texture.h"

namespace engine {

class GlyphAtlas {
public:
    // Where a glyph sits: its page and its texels there, framed by one transparent texel on each
    // side so that a filtered edge fades out as it does on a whole picture.
    struct Spot {
        const Texture* page = nullptr;
        PixelRect texels;
    };

    // Pages of 1024 x 512 texels: a game's few hundred glyphs fill one (a page is held twice for
    // the whole run, its pixels here and its copy on the card, so a page of 1024 x 1024 would
    // keep 4 MB of nothing twice over). Places are the same as on a taller page until it is full.
    GlyphAtlas() : GlyphAtlas(1024, 512) {}
    explicit GlyphAtlas(int pageSize) : GlyphAtlas(pageSize, pageSize) {}
    GlyphAtlas(int pageWidth, int pageHeight);

    // Puts `width` x `height` coverage values (rows `pitch` bytes apart) on a page; a glyph larger
    // than a page answers an empty spot (one log line).
    Spot add(int width, int height, const std::uint8_t* coverage, int pitch);
    std::size_t pageCount() const { return pages_.size(); }
    int pageWidth() const { return pageWidth_; }
    int pageHeight() const { return pageHeight_; }
    // Forgets every glyph and page (pages still drawn by someone live on until released).
    void clear();

private:
    struct Page {
        RefPtr<Texture> texture;
        AtlasPacker packer;
    };
    Page& newPage();

    int pageWidth_, pageHeight_;
    std::vector<Page> pages_;
};

}  // namespace engine
