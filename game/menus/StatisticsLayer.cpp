// The statistics layer: the numbers and the recent scores' chart of each game type.
#include "menus/StatisticsLayer.h"

#include <algorithm>
#include <string>

#include "common/FeatureText.h"
#include "common/GameCommon.h"
#include "common/GameTypes.h"
#include "common/LayerListeners.h"
#include "common/PlatformUtils.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

namespace {

constexpr float kPanelWidth = 980;
constexpr float kPanelHeight = 1560;
constexpr float kBlockHeight = 420;
constexpr std::uint8_t kDimOpacity = 150;
const engine::Color4B kInk(74, 58, 140, 255);     // the dialogs' text colour
const engine::Color4B kTitle(108, 76, 224, 255);  // the dialogs' title colour

// The modes' colours (the bars of each chart); the best score's bar takes the title's colour,
// which none of the modes has.
const engine::Color4B kModeColour[3] = {{63, 140, 242, 255}, {239, 75, 75, 255}, {255, 154, 31, 255}};

// A text as its English words and the id that goes with them to FeatureText::wording(), which is
// asked only while the layer is being built, so these constants fix no language.
struct Wording {
    const char* english;
    int id;
};
constexpr Wording kTitleWords{"Statistics", 30};
constexpr Wording kPlayedWords{"Played", 31};
constexpr Wording kBestWords{"Best", 32};
constexpr Wording kAverageWords{"Average", 33};
constexpr Wording kNoGamesWords{"No games yet", 34};
// Indexed by game type, like kModeColour and the names in addTypeBlock(); the three lists must
// keep the same order.
constexpr Wording kModeWords[3] = {{"Normal", 36}, {"Difficult", 37}, {"Funny", 38}};
constexpr Wording kCloseWords{"Tap anywhere to close", 39};

std::string wording(const Wording& w) { return FeatureText::wording(w.english, w.id); }

// Adds a label to the parent and returns it, or returns null when it cannot be made, so a caller
// that goes on to change the label has to check it first.
engine::Text* addText(engine::Node* parent, const std::string& text, float size, const engine::Color4B& colour, float x,
                      float y, const char* name = nullptr) {
    engine::Text* label = FeatureText::create(text, size, colour);
    if (!label) return nullptr;
    label->setPosition(x, y);
    if (name) label->setName(name);
    parent->addChild(label);
    return label;
}

}  // namespace

// A layer whose init() fails is deleted here, before autorelease() has been called on it, so it is
// freed just once.
StatisticsLayer* StatisticsLayer::create() {
    auto* layer = new StatisticsLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool StatisticsLayer::init() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, kDimOpacity), visible.width, visible.height))
        return false;
    // Read before the blocks are built, since they draw from stats_; the layer keeps showing these
    // numbers until it closes.
    stats_ = GameStatistics::load();

    engine::ImageView* panel = engine::ImageView::create("img_box.png");
    if (!panel) return false;
    panel->setScale9Enabled(true);
    panel->setCapInsets(engine::Rect(60, 60, 656, 420));
    panel->setContentSize(engine::Size(kPanelWidth, kPanelHeight));
    panel->setPosition(visible.width / 2, visible.height / 2);
    panel->setName("statsPanel");
    // The scale carries over to the panel's children, so the positions below stay in the unscaled
    // 980 by 1560; scaled, the panel is 1176 wide.
    if (PlatformUtils::aspectRatioIs_3_4()) panel->setScale(1.2f);
    addChild(panel);
    // Must be set before the loop below, because addTypeBlock() adds its texts and chart to
    // panel_.
    panel_ = panel;

    addText(panel, wording(kTitleWords), 72, kTitle, kPanelWidth / 2, kPanelHeight - 110, "statsTitle");
    // Each block starts 420 below the one before: type 0 at 1390, type 1 at 970, type 2 at 550.
    // The last chart then ends at 270, clear of the closing line at 60.
    for (int type = GameTypes::kNormal; type < GameTypes::kCount; ++type)
        addTypeBlock(type, stats_.types[static_cast<std::size_t>(type)],
                     kPanelHeight - 170 - static_cast<float>(type) * kBlockHeight);
    addText(panel, wording(kCloseWords), 36, kInk, kPanelWidth / 2, 60, "statsClose");

    // Any touch closes the layer; none reaches the menu beneath.
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    // Accepts a touch wherever it starts, so a tap beside the panel closes the layer too.
    touches->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    touches->onTouchEnded = [this](engine::Touch*, engine::Event*) { close(); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    return true;
}

// Builds one block downwards from top, the middle of its heading: the numbers 62 below it, the
// chart from 110 to 280 below it.
void StatisticsLayer::addTypeBlock(int type, const TypeStatistics& stats, float top) {
    const std::string names[] = {"Normal", "Difficult", "Funny"};
    // The node names come from these fixed words, not from the translated wording, so a name such
    // as "statsNormalTitle" is the same in every language.
    const std::string key = "stats" + names[type];
    const Wording& mode = kModeWords[type];
    const float left = (kPanelWidth - kChartWidth) / 2;
    engine::Text* heading = addText(panel_, wording(mode), 54, kModeColour[type], left, top, (key + "Title").c_str());
    // Anchored at its left edge, the text starts level with the chart, at 90, whatever its length.
    if (heading) heading->setAnchorPoint(engine::Vec2(0, 0.5f));
    // The store's best counts too: records set before the statistics were kept.
    const int best = std::max(stats.best, GameCommon::getInstance()->bestScore(type));
    const std::string numbers = wording(kPlayedWords) + " " + std::to_string(stats.played) + "    " +
                                wording(kBestWords) + " " + std::to_string(best) + "    " + wording(kAverageWords) +
                                " " + std::to_string(stats.average());
    if (engine::Text* line = addText(panel_, numbers, 40, kInk, left, top - 62, (key + "Numbers").c_str()))
        line->setAnchorPoint(engine::Vec2(0, 0.5f));

    // The chart: a slot per recent score kept, the oldest on the left, scaled to the highest.
    engine::LayerColor* chart = engine::LayerColor::create(engine::Color4B(74, 58, 140, 30), kChartWidth, kChartHeight);
    if (!chart) return;
    chart->setPosition(left, top - 110 - kChartHeight);
    chart->setName(key + "Chart");
    panel_->addChild(chart);
    if (stats.recent.empty()) {
        addText(chart, wording(kNoGamesWords), 40, kInk, kChartWidth / 2, kChartHeight / 2);
        return;
    }
    // Starts at 1, not 0, so the division below holds when every recent score is 0.
    int highest = 1;
    std::size_t bestAt = 0;
    for (std::size_t i = 0; i < stats.recent.size(); ++i) {
        // The strict comparison marks the oldest of equal best scores. This is the best of the
        // recent games only, so it can be lower than the best in the numbers line.
        if (stats.recent[i].score > stats.recent[bestAt].score) bestAt = i;
        highest = std::max(highest, stats.recent[i].score);
    }
    const float slot = kChartWidth / static_cast<float>(GameStatistics::kRecentCount);
    for (std::size_t i = 0; i < stats.recent.size(); ++i) {
        // With a highest score of 200, a score of 50 gets 50 / 200 * 130 = 32.5, and a score of 0
        // still shows as 4. The 40 held back leave room for the mark above the tallest bar.
        const float h = std::max(
            4.0f, static_cast<float>(stats.recent[i].score) / static_cast<float>(highest) * (kChartHeight - 40));
        const bool isBest = i == bestAt;
        engine::LayerColor* bar =
            engine::LayerColor::create(isBest ? kTitle : kModeColour[type], std::max(2.0f, slot - 2), h);
        if (!bar) continue;
        // One point in from the slot's start; with the bar 2 narrower than its slot, neighbours
        // stay 2 apart.
        bar->setPosition(static_cast<float>(i) * slot + 1, 0);
        if (isBest) {
            bar->setName(key + "BestBar");
            engine::Text* mark = addText(chart, std::to_string(stats.recent[i].score), 30, kInk,
                                         std::clamp(static_cast<float>(i) * slot + slot / 2, 40.0f, kChartWidth - 40),
                                         h + 18, (key + "BestMark").c_str());
            (void)mark;
        }
        chart->addChild(bar);
    }
}

void StatisticsLayer::onEnter() {
    engine::LayerColor::onEnter();
    // Kept so that onExit() can hand the same listener back; keys are heard only between the two
    // calls.
    keyboardListener_ = addKeyListener(this);
}

void StatisticsLayer::onExit() {
    removeKeyListener(keyboardListener_);
    engine::LayerColor::onExit();
}

void StatisticsLayer::onKeyPressed(engine::KeyCode, engine::Event*) {}

void StatisticsLayer::onKeyReleased(engine::KeyCode, engine::Event*) { close(); }

void StatisticsLayer::close() {
    // A layer already taken off does nothing, so a second tap or key neither clicks again nor
    // removes it twice.
    if (!getParent()) return;
    GameCommon::getInstance()->playClickEffect();
    // Has to stay last: the parent's hold may be the final one, and the layer may be gone when
    // this returns.
    removeFromParentAndCleanup(true);
}
