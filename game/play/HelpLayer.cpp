// The help cards of the first plays, and the file that remembers which were shown.
#include "play/HelpLayer.h"

#include <algorithm>
#include <memory>
#include <sstream>

#include "common/FeatureText.h"
#include "common/GameCommon.h"
#include "common/LayerListeners.h"
#include "core/BoardModel.h"
#include "core/ContentView.h"
#include "engine/action/Action.h"
#include "engine/io/DurableFile.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

namespace {

constexpr std::uint8_t kDimOpacity = 190;
const engine::Color4B kInk(255, 255, 255, 255);
const engine::Color4B kTitle(255, 214, 64, 255);

engine::DurableFile& file() { return engine::DurableFile::inWritableFolder(HelpLayer::kFileName); }

std::vector<std::string> seenCards() {
    std::vector<std::string> seen;
    std::string payload;
    if (file().read(payload) != engine::DurableFile::Read::Payload) return seen;
    std::istringstream in(payload);
    for (std::string card; in >> card;) seen.push_back(card);
    return seen;
}

engine::Text* addText(engine::Node* parent, const std::string& text, float size, const engine::Color4B& colour, float x,
                      float y, const std::string& name) {
    engine::Text* label = FeatureText::create(text, size, colour);
    if (!label) return nullptr;
    label->setPosition(x, y);
    label->setName(name);
    parent->addChild(label);
    return label;
}

engine::Sprite* addPicture(engine::Node* parent, const std::string& file, float x, float y, float scale) {
    engine::Sprite* picture = engine::Sprite::create(file);
    if (!picture) return nullptr;
    picture->setPosition(x, y);
    picture->setScale(scale);
    parent->addChild(picture);
    return picture;
}

}  // namespace

std::vector<std::string> HelpLayer::cardsToShow(int gameType) {
    std::vector<std::string> wanted = {"basics"};
    if (gameType == BoardModel::kDifficult) wanted.push_back("difficult");
    if (gameType == BoardModel::kFunny) wanted.push_back("funny");
    const std::vector<std::string> seen = seenCards();
    std::vector<std::string> cards;
    for (const std::string& card : wanted) {
        if (std::find(seen.begin(), seen.end(), card) == seen.end()) cards.push_back(card);
    }
    return cards;
}

HelpLayer* HelpLayer::create(const std::vector<std::string>& cards) {
    auto* layer = new HelpLayer();
    layer->cards_ = cards;
    if (cards.empty() || !layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool HelpLayer::init() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, kDimOpacity), visible.width, visible.height))
        return false;
    // Shown is seen: a game that ends or a player who quits while a card is up never sees it again.
    std::vector<std::string> seen = seenCards();
    for (const std::string& card : cards_) {
        if (std::find(seen.begin(), seen.end(), card) == seen.end()) seen.push_back(card);
    }
    std::string payload;
    for (const std::string& card : seen) payload += card + "\n";
    file().write(payload);

    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    touches->onTouchEnded = [this](engine::Touch*, engine::Event*) { next(); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    showCard();
    return true;
}

void HelpLayer::showCard() {
    if (card_) card_->removeFromParentAndCleanup(true);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    card_ = engine::Node::create();
    addChild(card_);
    const float cx = visible.width / 2;
    const float top = visible.height / 2 + 760;
    const std::string& card = cards_[shown_];
    if (card == "basics") {
        struct Step {
            const char* picture;
            const char* english;
            int id;
        };
        const Step steps[] = {{"help_drag.png", "Drag a piece from the tray\nonto the board", 40},
                              {"help_clear.png", "Fill a row or a column\nto clear it", 41},
                              {"help_end.png", "The game ends when\nno piece fits", 42}};
        for (int i = 0; i < 3; ++i) {
            const float y = top - 200 - static_cast<float>(i) * 480;
            addPicture(card_, steps[i].picture, cx, y, 0.9f);
            addText(card_, FeatureText::wording(steps[i].english, steps[i].id), 50, kInk, cx, y - 200,
                    "helpStep" + std::to_string(i + 1));
        }
    } else if (card == "difficult") {
        addText(card_, FeatureText::wording("Difficult", 37), 80, kTitle, cx, top - 60, "helpTitle");
        addPicture(card_, ContentView::kBarrierImage, cx, top - 320, 2.0f);
        addText(card_,
                FeatureText::wording(
                    "Barriers fill their cell and count in\ntheir row and column: a line with\none never clears. "
                    "They jump to new\nplaces each time the score passes\na hundred.",
                    44),
                48, kInk, cx, top - 720, "helpBarriers");
    } else {
        addText(card_, FeatureText::wording("Funny", 38), 80, kTitle, cx, top - 60, "helpTitle");
        addText(card_, FeatureText::wording("When a cleared line reaches an\neraser, it clears more:", 45), 48, kInk,
                cx, top - 220, "helpErasers");
        const struct {
            int kind;
            const char* english;
            int id;
        } kinds[] = {{BoardModel::kRowEraser, "Row eraser:\nits whole row", 46},
                     {BoardModel::kColEraser, "Column eraser:\nits whole column", 47},
                     {BoardModel::kCrossEraser, "Cross eraser: the\n5 x 5 square around it", 48}};
        for (int i = 0; i < 3; ++i) {
            const float y = top - 480 - static_cast<float>(i) * 300;
            addPicture(card_, ContentView::effectImageForKind(kinds[i].kind), cx - 300, y, 1.6f);
            engine::Text* text = addText(card_, FeatureText::wording(kinds[i].english, kinds[i].id), 46, kInk, cx - 170,
                                         y, "helpEraser" + std::to_string(i + 1));
            if (text) text->setAnchorPoint(engine::Vec2(0, 0.5f));
        }
    }
    addText(card_, FeatureText::wording("Tap or press a key to go on", 43), 40, kTitle, cx, visible.height / 2 - 860,
            "helpContinue");
}

void HelpLayer::onEnter() {
    engine::LayerColor::onEnter();
    keyboardListener_ = addKeyListener(this);
}

void HelpLayer::onExit() {
    removeKeyListener(keyboardListener_);
    engine::LayerColor::onExit();
}

void HelpLayer::onKeyPressed(engine::KeyCode, engine::Event*) {}

void HelpLayer::onKeyReleased(engine::KeyCode, engine::Event*) { next(); }

void HelpLayer::next() {
    if (!getParent() || !isVisible()) return;
    GameCommon::getInstance()->playClickEffect();
    if (++shown_ < cards_.size()) {
        showCard();
        return;
    }
    // Gone from sight at once, from the tree on the next frame: the play screen beneath sees the
    // layer still there for this key or touch and does not take it as its own.
    setVisible(false);
    runAction(engine::Sequence::create(engine::DelayTime::create(0),
                                       engine::CallFunc::create([this] { removeFromParentAndCleanup(true); })));
}
