// The desktop window's one touch: what the game is handed when a drag is released, or released
// outside the window or cut off by it.
#include "engine/host/SingleTouch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Phase = engine::EngineSession::TouchPhase;

struct Recorded {
    std::vector<std::string> touches;
    engine::SingleTouch touch{[this](Phase phase, const engine::Vec2& p) {
        const char* names[] = {"began", "moved", "ended", "cancelled"};
        touches.push_back(std::string(names[static_cast<int>(phase)]) + " " + std::to_string(static_cast<int>(p.x)) +
                          "," + std::to_string(static_cast<int>(p.y)));
    }};
};

TEST(SingleTouch, AReleaseOutsideTheWindowEndsWhereTheTouchLastWas) {
    Recorded r;
    r.touch.begin({180, 330});
    r.touch.move({400, 1000});
    r.touch.endWhereItIs();
    EXPECT_EQ(r.touches, (std::vector<std::string>{"began 180,330", "moved 400,1000", "ended 400,1000"}));
    // The button's own release, when it comes later, is no second end.
    r.touch.end({300, 900});
    EXPECT_EQ(r.touches.size(), 3u);
}

TEST(SingleTouch, NeverBeginsTwiceAndIgnoresMovesAndEndsWithoutATouch) {
    Recorded r;
    r.touch.move({1, 1});
    r.touch.end({1, 1});
    r.touch.endWhereItIs();
    r.touch.begin({10, 20});
    r.touch.begin({30, 40});
    r.touch.end({50, 60});
    EXPECT_EQ(r.touches, (std::vector<std::string>{"began 10,20", "ended 50,60"}));
}

}  // namespace
