// The focus ring's place in the top layer's buttons.
#include "engine/host/FocusRing.h"

#include <algorithm>
#include <utility>

namespace engine {

void FocusRing::follow(FocusList list) {
    const bool sameLayer = list.owner == list_.owner && list.buttons.size() == list_.buttons.size();
    list_ = std::move(list);
    const int count = static_cast<int>(list_.buttons.size());
    // The same owner with the same number of buttons keeps the focused index, even if the
    // rectangles have moved; a changed count starts again at the preferred button.
    if (!sameLayer) index_ = list_.preferred;
    index_ = count == 0 ? 0 : std::clamp(index_, 0, count - 1);
}

bool FocusRing::move(int step) {
    const int count = static_cast<int>(list_.buttons.size());
    if (count == 0) return false;
    // C++ remainders keep the sign, hence the second one: with 3 buttons, index 0 and step -1 give
    // (-1 + 3) % 3 = 2.
    index_ = ((index_ + step) % count + count) % count;
    return true;
}

std::optional<Rect> FocusRing::focused() const {
    if (list_.buttons.empty()) return std::nullopt;
    return list_.buttons[static_cast<std::size_t>(index_)];
}

}  // namespace engine
