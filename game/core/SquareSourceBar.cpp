// The tray: deals and lays out three pieces at a time.
#include "core/SquareSourceBar.h"

#include <cstdlib>

#include "common/PlatformUtils.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"

SquareSourceBar* SquareSourceBar::create() { return create(nullptr); }

SquareSourceBar* SquareSourceBar::create(engine::NodePool<Cell>* cells) {
    auto* bar = new SquareSourceBar();
    // The pool must be set before init, because init already deals the first three pieces and
    // takes their cells from it.
    bar->cellPool_ = cells;
    if (bar->init()) {
        bar->autorelease();
        return bar;
    }
    delete bar;
    return nullptr;
}

bool SquareSourceBar::init() {
    const float width = engine::Director::getInstance()->getVisibleSize().width;
    const float height = PlatformUtils::aspectRatioIs_3_4() ? kTabletHeight : kPhoneHeight;
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0), width, height)) return false;
    if (dealOnInit_) loadSquare();
    return true;
}

SquareSourceBar::~SquareSourceBar() = default;

void SquareSourceBar::giveCellsBack(Square& piece) {
    if (cellPool_ != nullptr) Cell::giveCellsBack(piece, *cellPool_);
}

int SquareSourceBar::indexOf(const Square* piece) const {
    for (std::size_t i = 0; i < squares.size(); ++i) {
        if (squares[i].get() == piece) return static_cast<int>(i);
    }
    return -1;
}

void SquareSourceBar::take(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= squares.size()) return;
    // The list's reference keeps the piece alive until it has left the screen.
    engine::RefPtr<Square> piece = squares[static_cast<std::size_t>(index)];
    squares.erase(squares.begin() + index);
    for (std::size_t i = 0; i < squares.size(); ++i) squares[i]->setTag(static_cast<int>(i));
    giveCellsBack(*piece);
    // Only a piece whose cells went back is empty enough to be dealt again.
    if (cellPool_ != nullptr)
        piecePool_.give(piece.get());
    else
        piece->removeFromParentAndCleanup(true);
}

void SquareSourceBar::loadSquare() {
    engine::log("loading new squares....");
    // Reseeding from whole seconds makes two deals within one second repeat each other.
    srand48(static_cast<long>(engine::WallClock::time()));
    for (int slot = 0; slot < 3; ++slot) addPiece(slot, static_cast<int>(lrand48() % SquareCatalogue::kTypeCount));
}

void SquareSourceBar::addPiece(int slot, int pieceType) {
    const float w = engine::Director::getInstance()->getVisibleSize().width;
    const float trayHeight = getContentSize().height;
    Square* square = Square::create(&piecePool_);
    if (square == nullptr) {
        engine::log("cannot make a piece for slot %d", slot);
        return;
    }
    square->createRandomSquare(pieceType, cellPool_);
    square->type = pieceType;
    const engine::Size& size = square->getContentSize();
    float x = 0;
    switch (slot) {
        case 0: x = w / 4 - size.width / 2 - 50; break;
        case 1: x = w / 2 - size.width / 2; break;
        default: x = 3 * w / 4 - size.width / 2 + 50; break;
    }
    const engine::Vec2 position(x, trayHeight / 2 - size.height / 2 + 82);
    square->setPosition(position);
    square->homePosition = position;
    // The tag is the piece's index in the list, which equals its slot only in a fresh deal.
    square->setTag(static_cast<int>(squares.size()));
    addChild(square);
    squares.emplace_back(square);
}

int SquareSourceBar::slotOf(const Square& piece) const {
    // Slots rest with their centres at a quarter, a half and three quarters of the width, the
    // outer two pushed 50 further out.
    const float w = engine::Director::getInstance()->getVisibleSize().width;
    const float centre = piece.homePosition.x + piece.getContentSize().width / 2;
    if (centre < 3 * w / 8) return 0;
    return centre > 5 * w / 8 ? 2 : 1;
}

SquareSourceBar* SquareSourceBar::createHolding(engine::NodePool<Cell>* cells,
                                                const std::vector<std::pair<int, int>>& pieces) {
    auto* bar = new SquareSourceBar();
    bar->cellPool_ = cells;
    bar->dealOnInit_ = false;
    if (!bar->init()) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    for (const auto& [slot, type] : pieces) bar->addPiece(slot, type);
    return bar;
}
