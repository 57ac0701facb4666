// The statistics layer over the main menu (a player feature): per game type the games played,
// the best and the average score, and a chart of the recent scores with the best one marked, over
// the menu's theme, in the device's language. Any tap or key closes it.
#pragma once

#include "common/FocusButtons.h"

#include "engine/runtime/Event.h"
#include "engine/scene/LayerColor.h"
#include "play/GameStatistics.h"

class StatisticsLayer : public engine::LayerColor, public FocusButtons {
public:
    // Keyboard focus: the panel, which closes the layer as any tap does.
    std::vector<engine::Node*> focusButtons() const override { return {panel_}; }
    // A new layer showing the statistics as the data folder holds them; null when the layer
    // cannot be made. Autoreleased.
    static StatisticsLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void onKeyPressed(engine::KeyCode code, engine::Event* event);
    void onKeyReleased(engine::KeyCode code, engine::Event* event);
    // Takes the layer off the menu.
    void close();

    static constexpr const char* kName = "statsLayer";
    // The chart's height and width (design points) and its bars: one slot per recent score kept.
    static constexpr float kChartWidth = 800;
    static constexpr float kChartHeight = 170;

private:
    void addTypeBlock(int type, const TypeStatistics& stats, float top);

    GameStatistics stats_;
    engine::Node* panel_ = nullptr;
    engine::EventListenerKeyboard* keyboardListener_ = nullptr;
};
