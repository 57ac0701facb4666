// Chinese words drawn into pictures keep the open space inside dense characters: the last
// character of the share card's title (图 / 圖, a box holding strokes) must not close up into a
// solid block, as it does when small lettering is thickened.
#include <gtest/gtest.h>

#include <algorithm>

#include "AssetTestSupport.h"
#include "engine/io/FileUtils.h"
#include "engine/render/image/Texture.h"

namespace {

using assets_test::Device;

struct CardCase {
    Device device;
    const char* language;
    const char* card;
};

class ChineseLettering : public assets_test::ResourceTreeTest, public ::testing::WithParamInterface<CardCase> {};

// The share of bright pixels inside the last character of the white title drawn at the card's
// top centre (the title is the only bright thing in that band apart from faint stars).
double brightShareOfLastTitleCharacter(const engine::Texture& card) {
    const int w = card.getWidth();
    const auto& px = card.getPixels();
    auto bright = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
        return px[i] > 215 && px[i + 1] > 215 && px[i + 2] > 215;
    };
    // Columns and rows of the band that hold a stroke, not a single star.
    const int top = 10, bottom = 72, left = w / 4, right = w * 3 / 4;
    int x0 = right, x1 = left - 1, y0 = bottom, y1 = top - 1;
    for (int x = left; x < right; ++x) {
        int n = 0;
        for (int y = top; y < bottom; ++y) n += bright(x, y) ? 1 : 0;
        if (n >= 6) x0 = std::min(x0, x), x1 = std::max(x1, x);
    }
    for (int y = top; y < bottom; ++y) {
        int n = 0;
        for (int x = left; x < right; ++x) n += bright(x, y) ? 1 : 0;
        if (n >= 6) y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    if (x1 <= x0 || y1 <= y0) return -1;
    // Four characters side by side: the last quarter of the lettering's width.
    const int from = x1 - (x1 - x0 + 1) / 4 + 1;
    int lit = 0, all = 0;
    for (int y = y0; y <= y1; ++y) {
        for (int x = from; x <= x1; ++x, ++all) lit += bright(x, y) ? 1 : 0;
    }
    return static_cast<double>(lit) / all;
}

TEST_P(ChineseLettering, TheShareCardsTitleKeepsTheInsideOfItsLastCharacterOpen) {
    const CardCase c = GetParam();
    useOrder(c.device, c.language, true);
    const std::string path = engine::FileUtils::getInstance().fullPathForFilename(c.card);
    ASSERT_FALSE(path.empty()) << c.card;
    engine::Texture* card = engine::Texture::createWithFile(path);
    ASSERT_NE(card, nullptr) << path;
    const double share = brightShareOfLastTitleCharacter(*card);
    ASSERT_GT(share, 0) << "no title found on " << path;
    // Open, the character's strokes cover well under half of its box; closed up, nearly all.
    EXPECT_LT(share, 0.55) << path;
}

INSTANTIATE_TEST_SUITE_P(Cards, ChineseLettering,
                         ::testing::Values(CardCase{Device::Phone, "zh-Hans_lproj", "bg_share_score.jpg"},
                                           CardCase{Device::Phone, "zh-Hant_lproj", "bg_share_score.jpg"},
                                           CardCase{Device::Pad, "zh-Hans_lproj", "bg_share_score_pad.jpg"},
                                           CardCase{Device::Pad, "zh-Hant_lproj", "bg_share_score_pad.jpg"}));

}  // namespace
