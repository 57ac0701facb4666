// The pictures on the graphics card: placing them on atlas pages, sending them and what changes
// in them, emptying and reusing pages.
#include "engine/render/gpu/GpuAtlas.h"

#include <SDL.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/gpu/OpaqueInside.h"
#include "engine/render/image/Texture.h"

namespace engine {

namespace {

// Transparent edges are filtered with their neighbours: each picture on a page is framed by a
// copy of its own border, so that no neighbour bleeds in.
constexpr int kPadding = 2;
constexpr int kWhiteSize = 4;
// Pages of a kind beyond this many are reused: the one with the fewest pictures in use is
// emptied (its pictures upload again when next drawn).
constexpr std::size_t kMaxPagesPerKind = 3;
constexpr int kSmallestPage = 512;

}  // namespace

GpuAtlas::GpuAtlas(SDL_Renderer* renderer, int largestTexture, Listener& listener)
    : renderer_(renderer), listener_(listener) {
    fullPageSize_ = std::min(fullPageSize_, largestTexture);
    largestAtlased_ = std::min(largestAtlased_, fullPageSize_ / 2);
    pageSize_ = fullPageSize_;
}

GpuAtlas::~GpuAtlas() {
    for (auto& [id, placement] : placements_) {
        if (placement.page < 0 && placement.texture) SDL_DestroyTexture(placement.texture);
    }
    for (Page& page : pages_) SDL_DestroyTexture(page.texture);
}

bool GpuAtlas::setLevel(int level) {
    if (level == level_) return false;
    dropEverything();
    level_ = level;
    // Pictures go up at half or a quarter of their size, so a page of half or a quarter the
    // side holds the same pictures (a software card keeps every page in main memory).
    pageSize_ = std::max(kSmallestPage, fullPageSize_ >> level_);
    return true;
}

bool GpuAtlas::setFiltering(bool linear) {
    if (linear == linear_) return false;
    linear_ = linear;
    const SDL_ScaleMode mode = linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    for (Page& page : pages_) SDL_SetTextureScaleMode(page.texture, mode);
    for (auto& [id, placement] : placements_) {
        if (placement.page < 0 && placement.texture) SDL_SetTextureScaleMode(placement.texture, mode);
    }
    return true;
}

bool GpuAtlas::holds(const Texture& texture) const { return placements_.count(texture.getId()) != 0; }

const GpuAtlas::Placement* GpuAtlas::placementFor(const Texture& texture) {
    auto it = placements_.find(texture.getId());
    if (it != placements_.end()) {
        if (it->second.texture && it->second.revision != texture.getRevision()) sendChanges(texture, it->second);
        return it->second.texture ? &it->second : nullptr;
    }
    Placement placement;
    const int w = texture.getWidth(), h = texture.getHeight();
    // A picture that changes in place keeps a texture of its own, so that a change is sent as
    // one area of it rather than as the picture again on an atlas page.
    if (texture.changesInPlace() || w > largestAtlased_ || h > largestAtlased_ || !placeOnPage(texture, placement)) {
        const auto [rw, rh] = pixels_.prepare(texture, level_);
        SDL_Texture* own = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, rw, rh);
        if (own) {
            SDL_UpdateTexture(own, nullptr, pixels_.pixels().data(), rw * 4);
            SDL_SetTextureBlendMode(own, premultipliedOver());
            SDL_SetTextureScaleMode(own, linear_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
            ++uploads_;
        } else {
            // Remembered as missing so that it is reported once, not every frame.
            log("renderer: cannot upload texture %s (%dx%d): %s",
                texture.getPath().empty() ? "<memory>" : texture.getPath().c_str(), w, h, SDL_GetError());
        }
        placement = Placement{own, -1, 0, 0, 1, 1, pixels_.opaque(), texture.getRevision()};
        noteShape(texture, rw, rh, placement);
    }
    listener_.pictureSent(texture);
    auto [slot, added] = placements_.emplace(texture.getId(), placement);
    (void)added;
    return slot->second.texture ? &slot->second : nullptr;
}

void GpuAtlas::sendChanges(const Texture& texture, Placement& placement) {
    // At full size only the changed texels go; a reduced picture goes whole (a reduced texel
    // mixes texels on both sides of the changed area's edge).
    PixelRect area = texture.changedSince(placement.revision);
    placement.revision = texture.getRevision();
    if (area.empty()) return;
    int sent = 0;
    if (level_ == 0) {
        const std::uint8_t* changed = pixels_.premultipliedArea(texture, area);
        const SDL_Rect rect{area.x, area.y, area.w, area.h};
        sent = SDL_UpdateTexture(placement.texture, &rect, changed, area.w * 4);
    } else {
        const auto [rw, rh] = pixels_.prepare(texture, level_);
        (void)rh;
        sent = SDL_UpdateTexture(placement.texture, nullptr, pixels_.pixels().data(), rw * 4);
    }
    if (sent != 0) {
        log("renderer: cannot send the changes of a picture made in memory: %s", SDL_GetError());
        return;
    }
    ++uploads_;
}

void GpuAtlas::dropEverything() {
    listener_.pageWillChange();
    for (auto& [id, placement] : placements_) {
        if (placement.page < 0 && placement.texture) SDL_DestroyTexture(placement.texture);
    }
    placements_.clear();
    for (Page& page : pages_) SDL_DestroyTexture(page.texture);
    pages_.clear();
}

void GpuAtlas::drop(std::uint64_t id) {
    auto it = placements_.find(id);
    if (it == placements_.end()) return;
    const Placement placement = it->second;
    placements_.erase(it);
    if (placement.page < 0) {
        if (placement.texture) SDL_DestroyTexture(placement.texture);
        return;
    }
    Page& page = pages_[static_cast<std::size_t>(placement.page)];
    if (--page.live == 0) resetPage(placement.page);
}

bool GpuAtlas::placeOnPage(const Texture& texture, Placement& placement) {
    const bool inMemory = texture.getPath().empty();
    const auto [w, h] = pixels_.prepare(texture, level_);
    const int paddedW = w + 2 * kPadding, paddedH = h + 2 * kPadding;
    int chosen = -1;
    std::optional<AtlasSpot> spot;
    for (std::size_t i = 0; i < pages_.size() && !spot; ++i) {
        if (pages_[i].inMemory != inMemory) continue;
        spot = pages_[i].packer.insert(paddedW, paddedH);
        if (spot) chosen = static_cast<int>(i);
    }
    if (!spot) {
        chosen = newPage(inMemory);
        if (chosen < 0) chosen = evictPage(inMemory);
        if (chosen < 0) return false;
        spot = pages_[static_cast<std::size_t>(chosen)].packer.insert(paddedW, paddedH);
        if (!spot) return false;
    }
    Page& page = pages_[static_cast<std::size_t>(chosen)];
    if (!uploadPadded(page.texture, *spot, w, h, texture)) return false;
    ++page.live;
    const float size = static_cast<float>(pageSize_);
    placement = Placement{page.texture,
                          chosen,
                          static_cast<float>(spot->x + kPadding) / size,
                          static_cast<float>(spot->y + kPadding) / size,
                          static_cast<float>(w) / size,
                          static_cast<float>(h) / size};
    noteShape(texture, w, h, placement);
    return true;
}

void GpuAtlas::noteShape(const Texture& texture, int w, int h, Placement& placement) const {
    placement.width = w;
    placement.height = h;
    if (texture.changesInPlace()) {
        placement.opaqueInside = PixelRect{};
    } else if (pixels_.opaque()) {
        placement.opaqueInside = PixelRect{0, 0, w, h};
    } else {
        placement.opaqueInside = largestOpaqueRect(pixels_.pixels().data(), w, h);
    }
}

int GpuAtlas::newPage(bool inMemory) {
    const auto ofKind =
        std::count_if(pages_.begin(), pages_.end(), [&](const Page& p) { return p.inMemory == inMemory; });
    if (static_cast<std::size_t>(ofKind) >= kMaxPagesPerKind) return -1;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, pageSize_, pageSize_);
    if (!texture) {
        log("renderer: cannot make a %dx%d atlas page: %s", pageSize_, pageSize_, SDL_GetError());
        return -1;
    }
    SDL_SetTextureBlendMode(texture, premultipliedOver());
    SDL_SetTextureScaleMode(texture, linear_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    pages_.push_back(Page{texture, AtlasPacker(pageSize_, pageSize_), 0, inMemory, {}});
    const int index = static_cast<int>(pages_.size()) - 1;
    resetPage(index);
    return index;
}

int GpuAtlas::evictPage(bool inMemory) {
    int chosen = -1;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (pages_[i].inMemory != inMemory) continue;
        if (chosen < 0 || pages_[i].live < pages_[static_cast<std::size_t>(chosen)].live) chosen = static_cast<int>(i);
    }
    if (chosen < 0) return -1;
    // What is gathered so far was placed on the old page; it is drawn before the page changes.
    listener_.pageWillChange();
    for (auto it = placements_.begin(); it != placements_.end();) {
        it = it->second.page == chosen ? placements_.erase(it) : std::next(it);
    }
    resetPage(chosen);
    return chosen;
}

void GpuAtlas::resetPage(int index) {
    Page& page = pages_[static_cast<std::size_t>(index)];
    page.packer.reset();
    page.live = 0;
    page.white = page.packer.insert(kWhiteSize, kWhiteSize).value_or(AtlasSpot{});
    const std::vector<std::uint8_t> white(kWhiteSize * kWhiteSize * 4, 255);
    const SDL_Rect area{page.white.x, page.white.y, kWhiteSize, kWhiteSize};
    SDL_UpdateTexture(page.texture, &area, white.data(), kWhiteSize * 4);
}

std::optional<GpuAtlas::Placement> GpuAtlas::solidPatch(int page) {
    if (page < 0 && pages_.empty() && newPage(false) < 0) return std::nullopt;
    return whitePatch(page >= 0 ? page : 0);
}

GpuAtlas::Placement GpuAtlas::whitePatch(int page) const {
    const Page& p = pages_[static_cast<std::size_t>(page)];
    const float size = static_cast<float>(pageSize_);
    // The middle of the patch: linear filtering there sees white only.
    return Placement{p.texture,
                     page,
                     (static_cast<float>(p.white.x) + 1.5f) / size,
                     (static_cast<float>(p.white.y) + 1.5f) / size,
                     1.0f / size,
                     1.0f / size};
}

bool GpuAtlas::uploadPadded(SDL_Texture* page, const AtlasSpot& spot, int w, int h, const Texture& texture) {
    // The pixels hold the picture as it goes up (premultiplied, at the level's size).
    const int pw = w + 2 * kPadding, ph = h + 2 * kPadding;
    const std::uint8_t* framed = pixels_.padded(w, h, kPadding);
    const SDL_Rect area{spot.x, spot.y, pw, ph};
    if (SDL_UpdateTexture(page, &area, framed, pw * 4) != 0) {
        log("renderer: cannot upload texture %s into an atlas page: %s",
            texture.getPath().empty() ? "<memory>" : texture.getPath().c_str(), SDL_GetError());
        return false;
    }
    ++uploads_;
    return true;
}

}  // namespace engine
