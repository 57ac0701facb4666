// Widgets draw the expected pixels at the expected places: texts, nine-slice image views,
// buttons and check boxes, drawn off screen.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

using engine::Color4B;
using engine::Vec2;
using rendertest::Frame;
using rendertest::Pixel;

using WidgetDrawingTest = rendertest::NodeDrawingFixture;

TEST_F(WidgetDrawingTest, TextDrawsItsGlyphsInItsColourInsideItsMeasuredBox) {
    engine::Text* text = engine::Text::create("HIH", "", 40);
    text->setPosition(100, 50);
    text->setTextColor(Color4B(255, 0, 0, 255));
    root->addChild(text);
    const engine::Size size = text->getContentSize();
    ASSERT_GT(size.width, 30);
    ASSERT_GT(size.height, 30);
    const Frame f = draw(root, 200, 100);
    const float x0 = 100 - size.width / 2, x1 = 100 + size.width / 2;
    const float y0 = 50 - size.height / 2, y1 = 50 + size.height / 2;
    EXPECT_GT(litPixels(f, x0, y0, x1, y1), 100);
    EXPECT_EQ(litPixels(f, 0, 0, x0 - 1, 100), 0);
    EXPECT_EQ(litPixels(f, x1 + 1, 0, 200, 100), 0);
    // The lit pixels are the text colour: red only.
    for (float y = y0; y < y1; y += 1) {
        for (float x = x0; x < x1; x += 1) {
            const Pixel p = f.at(x, y);
            ASSERT_LE(p.g + p.b, 8) << p << " at " << x << "," << y;
        }
    }
}

TEST_F(WidgetDrawingTest, NineSliceKeepsItsCornersAndStretchesItsEdgesAndCentre) {
    // A 30 x 30 frame: a 10-pixel red border around a green centre.
    writePicture("frame.png", 30, 30, [](int x, int y) {
        const bool border = x < 10 || y < 10 || x >= 20 || y >= 20;
        return border ? rendertest::kRed : rendertest::kGreen;
    });
    engine::ImageView* box = engine::ImageView::create("frame.png");
    box->setScale9Enabled(true);
    box->setCapInsets(engine::Rect(10, 10, 10, 10));
    box->setContentSize(engine::Size(90, 60));
    box->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    box->setPosition(5, 5);
    root->addChild(box);
    const Frame f = draw(root, 100, 70);
    // Borders stay 10 points wide: just inside them is centre green (a plain stretch would
    // make them 30 wide and 20 tall, and this red).
    EXPECT_EQ(f.at(10, 35), rendertest::kRed);  // left edge
    EXPECT_EQ(f.at(18, 35), rendertest::kGreen);
    EXPECT_EQ(f.at(50, 10), rendertest::kRed);  // bottom edge
    EXPECT_EQ(f.at(50, 18), rendertest::kGreen);
    EXPECT_EQ(f.at(90, 60), rendertest::kRed);  // top right corner (85..95, 55..65)
    EXPECT_EQ(f.at(82, 52), rendertest::kGreen);
    EXPECT_EQ(f.at(50, 35), rendertest::kGreen);  // centre
    EXPECT_EQ(f.at(3, 3), rendertest::kBlack);
    EXPECT_EQ(f.at(97, 67), rendertest::kBlack);
}

TEST_F(WidgetDrawingTest, ButtonShowsItsNormalPictureAndItsDisabledOneWhenDisabled) {
    writePicture("btn.png", 20, 10, [](int, int) { return rendertest::kBlue; });
    writePicture("btn_off.png", 20, 10, [](int, int) { return rendertest::kYellow; });
    engine::Button* button = engine::Button::create("btn.png", "", "btn_off.png");
    button->setPosition(30, 20);
    root->addChild(button);
    EXPECT_EQ(draw(root, 60, 40).at(30, 20), rendertest::kBlue);
    EXPECT_EQ(draw(root, 60, 40).at(30, 27), rendertest::kBlack);  // 10 tall, centred on 20
    button->setEnabled(false);
    EXPECT_EQ(draw(root, 60, 40).at(30, 20), rendertest::kYellow);
}

TEST_F(WidgetDrawingTest, CheckBoxShowsItsCrossOverItsBackgroundOnlyWhenSelected) {
    writePicture("box.png", 20, 20, [](int, int) { return rendertest::kWhite; });
    // The cross covers the left half; the right half is transparent.
    writePicture("tick.png", 20, 20, [](int x, int) { return x < 10 ? rendertest::kRed : Pixel{0, 0, 0, 0}; });
    engine::CheckBox* box = engine::CheckBox::create("box.png", "tick.png");
    box->setPosition(20, 20);
    root->addChild(box);
    const Frame off = draw(root, 40, 40);
    EXPECT_EQ(off.at(15, 20), rendertest::kWhite);
    EXPECT_EQ(off.at(25, 20), rendertest::kWhite);
    box->setSelected(true);
    const Frame on = draw(root, 40, 40);
    EXPECT_EQ(on.at(15, 20), rendertest::kRed);
    EXPECT_EQ(on.at(25, 20), rendertest::kWhite);
}

}  // namespace
