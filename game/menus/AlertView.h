// The confirmation dialog: "Are you sure you want to abandon current game?" with Yes and No over
// a dimmed screen. The opener decides what Yes does.
#pragma once

#include <vector>

#include "common/FocusButtons.h"

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Widget.h"

namespace engine {
class Button;
class ImageView;
class Text;
}  // namespace engine

// Swallows every touch while it is shown. Yes runs yesCallback and leaves the dialog where it is
// (the opener's action takes it away); No removes it. It never reopens itself.
class AlertView : public engine::LayerColor, public engine::WidgetCallbackHandler, public FocusButtons {
public:
    // Keyboard focus: Yes and No; No first, so that Enter alone abandons nothing.
    std::vector<engine::Node*> focusButtons() const override;
    int preferredFocus() const override { return 1; }
    // A new dialog, or null when the coloured layer's own initialisation fails; autoreleased.
    // The flag is the title switch of the dialog's other uses; the confirmation passes false and
    // the title stays hidden either way.
    static AlertView* createWithTitle(bool showTitle);

    ~AlertView() override;
    void onEnter() override;
    void onExit() override;
    bool init() override;
    engine::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    void menuYESCallback(engine::Ref* sender);
    void menuNOCallback(engine::Ref* sender);
    void languageChangedCallback(engine::Ref* sender);

    // ---- members in their fixed order (screen elements belong to the node tree) ---------
    engine::ImageView* alertImage = nullptr;
    engine::Text* alertText = nullptr;
    engine::Button* yesBtn = nullptr;
    engine::Button* noBtn = nullptr;
    engine::Size visibleSize;
    engine::Vec2 visibleOrigin;
    // What Yes does; may be empty.
    std::function<void()> yesCallback;

    static constexpr std::uint8_t kDimOpacity = 153;
    static constexpr float kBoxWidth = 776;
    static constexpr float kBoxHeight = 540;
    static constexpr float kChineseFontSize = 65;
    static constexpr float kLatinFontSize = 55;
    static constexpr int kQuestionId = 0;
    static constexpr const char* kLayoutName = "alertLayer";
    static constexpr const char* kBoxPicture = "img_box.png";
    static constexpr const char* kYesPicture = "btn_box_yes.png";
    static constexpr const char* kNoPicture = "btn_box_no.png";
    static constexpr const char* kOkPicture = "btn_ok.png";
    static constexpr const char* kChineseFont = "Thonburi";
    static constexpr const char* kLatinFont = "HelveticaNeueLTPro-Md.ttf";
    static constexpr const char* kQuestion = "Are you sure you want to abandon current game?";
    // The question as the dialog shows it in every language but Chinese (\n breaks the line).
    static constexpr const char* kQuestionTwoLines = "Are you sure you want \nto abandon current game?";

    AlertView() = default;
};
