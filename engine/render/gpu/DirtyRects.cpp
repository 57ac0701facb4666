// Joining the rectangles of a frame that are drawn again.
#include "engine/render/gpu/DirtyRects.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

// Past this share of the frame one pass over the whole frame is cheaper than several.
constexpr double kWholeFrameShare = 0.6;

// Widened before multiplying, so the product is computed in 64 bits.
std::int64_t areaOf(const PixelRect& r) { return static_cast<std::int64_t>(r.w) * static_cast<std::int64_t>(r.h); }

// The smallest rectangle around both, which may take in pixels of neither: 10x10 at (0,0) and at
// (20,0) give 30x10.
PixelRect unite(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

// Overlapping or sharing an edge.
bool touching(const PixelRect& a, const PixelRect& b) {
    // With <= a shared edge or just a corner counts: one ending at x = 10 touches one starting
    // there.
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

}  // namespace

// At least one rectangle is allowed, so joinCheapestPair() runs only when there are two to join.
DirtyRects::DirtyRects(int width, int height, std::size_t most)
    : width_(std::max(0, width)), height_(std::max(0, height)), most_(std::max<std::size_t>(1, most)) {}

void DirtyRects::add(PixelRect r) {
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.w, width_), y1 = std::min(r.y + r.h, height_);
    if (x1 <= x0 || y1 <= y0 || wholeFrame()) return;
    absorbTouching(PixelRect{x0, y0, x1 - x0, y1 - y0});
    while (rects_.size() > most_) joinCheapestPair();
    // The rectangles kept never overlap, so the sum counts no pixel twice. In a 100x100 frame,
    // 7000 dirty pixels make it whole.
    if (static_cast<double>(area()) > kWholeFrameShare * static_cast<double>(areaOf({0, 0, width_, height_}))) {
        addWholeFrame();
    }
}

void DirtyRects::addWholeFrame() {
    rects_.clear();
    // A frame without pixels keeps an empty list, and wholeFrame() stays false for it.
    if (width_ > 0 && height_ > 0) rects_.push_back(PixelRect{0, 0, width_, height_});
}

bool DirtyRects::wholeFrame() const { return rects_.size() == 1 && rects_[0] == PixelRect{0, 0, width_, height_}; }

std::int64_t DirtyRects::area() const {
    std::int64_t sum = 0;
    for (const PixelRect& r : rects_) sum += areaOf(r);
    return sum;
}

// Keeps the rule that no two stored rectangles touch: r swallows each one it meets and is stored
// only once it meets none.
void DirtyRects::absorbTouching(PixelRect r) {
    // A union can reach rectangles neither part touched: go round until none is left.
    for (bool grew = true; grew;) {
        grew = false;
        for (auto it = rects_.begin(); it != rects_.end(); ++it) {
            if (!touching(*it, r)) continue;
            r = unite(r, *it);
            rects_.erase(it);
            grew = true;
            // The erase made the iterator invalid, and the grown r must be tested against all the
            // others again.
            break;
        }
    }
    rects_.push_back(r);
}

void DirtyRects::joinCheapestPair() {
    std::size_t bestI = 0, bestJ = 1;
    std::int64_t leastWaste = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        for (std::size_t j = i + 1; j < rects_.size(); ++j) {
            // Pixels drawn for nothing if the two join: 300 - 100 - 100 = 100 for two 10x10
            // squares 10 apart in a row.
            const std::int64_t waste = areaOf(unite(rects_[i], rects_[j])) - areaOf(rects_[i]) - areaOf(rects_[j]);
            if (waste < leastWaste) {
                leastWaste = waste;
                bestI = i;
                bestJ = j;
            }
        }
    }
    const PixelRect joined = unite(rects_[bestI], rects_[bestJ]);
    // bestJ is the larger index, so erasing it first leaves bestI in place.
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestJ));
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestI));
    // The union may now touch others. Two go and one comes back, so the loop in add() ends.
    absorbTouching(joined);
}

}  // namespace engine
