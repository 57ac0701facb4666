// The player aids: their on/off switch, their two overlays and the sprites on them.
#include "play/PlayerAids.h"

#include <cstdint>

#include "core/BoardGeometry.h"
#include "core/ContentView.h"
#include "core/Square.h"
#include "core/SquareCatalogue.h"
#include "core/SquareSourceBar.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "play/DropRules.h"
#include "play/PlayState.h"

namespace {

// Draws the aids over the play screen: landing cells, warnings, line glows, eraser marks, veils on
// tray pieces that fit nowhere, and the hint. newGame builds the overlay nodes and their sprite
// rows, and must run before anything can be drawn. While the aids are on, a scheduled
// followHeldPiece compares the held piece's target with the one last shown and redraws only on a
// change. boardChanged has to be called after the board or tray changes, since it raises the
// version that makes an old preview stale and works out the veils again. Held piece and hint share
// preview_, so one replaces the other.
bool gOnByDefault = false;

constexpr const char* kFollowKey = "followHeldPiece";
constexpr const char* kHintButtonName = "hintBtn";
// Above the tray (and so above the held piece), under the play screen's modal layers (z-order 2).
constexpr int kOverTrayZOrder = 1;

// A theme outside 0 to 4 falls back to the dark pictures. For example, "warn" with theme 3 gives
// "aid_warn_snow.png".
std::string themed(const char* what, int theme) {
    static const char* const keys[] = {"dark", "bright", "tree", "snow", "sunset"};
    const char* key = theme >= 0 && theme < 5 ? keys[theme] : keys[0];
    return std::string("aid_") + what + "_" + key + ".png";
}

}  // namespace

// Sprites of one kind on one overlay, made when first needed and kept for reuse: a drag shows
// and hides them many times a second, and making pictures costs more than moving them.
class PlayerAids::SpriteRow {
public:
    SpriteRow(engine::Node& parent, float scale, std::uint8_t opacity)
        : parent_(parent), scale_(scale), opacity_(opacity) {}

    // Shows sprite `index` of the row with that picture, its lower-left corner at (x, y).
    void show(std::size_t index, const std::string& picture, float x, float y) {
        // Grows the row up to the wanted index. Callers count up from 0, so at most one sprite is
        // added per call.
        while (sprites_.size() <= index) {
            engine::Sprite* sprite = engine::Sprite::create(picture);
            sprite->setIgnoreAnchorPointForPosition(false);
            sprite->setAnchorPoint(engine::Vec2(0, 0));
            sprite->setScale(scale_);
            sprite->setOpacity(opacity_);
            parent_.addChild(sprite);
            sprites_.push_back(sprite);
        }
        engine::Sprite* sprite = sprites_[index];
        // The picture is set again only when it differs, as when a piece of another colour is
        // picked up.
        if (sprite->getFileName() != picture) sprite->setTexture(picture);
        sprite->setPosition(x, y);
        sprite->setVisible(true);
    }
    // Hides every sprite from `count` on.
    void hideFrom(std::size_t count) {
        // Callers pass the number of sprites they have just shown, which hides what is left from a
        // larger earlier picture. A count of 0 hides the whole row.
        for (std::size_t i = count; i < sprites_.size(); ++i) sprites_[i]->setVisible(false);
    }

private:
    engine::Node& parent_;
    float scale_;
    std::uint8_t opacity_;
    // The parent node owns the sprites, so a row must not be used once its parent has been
    // removed; newGame replaces both together.
    std::vector<engine::Sprite*> sprites_;  // children of the parent
};

bool PlayerAids::onByDefault() { return gOnByDefault; }
void PlayerAids::setOnByDefault(bool on) { gOnByDefault = on; }

std::string PlayerAids::glowPicture(int theme) { return themed("glow", theme); }
std::string PlayerAids::warningPicture(int theme) { return themed("warn", theme); }
std::string PlayerAids::takenPicture(int theme) { return themed("take", theme); }
std::string PlayerAids::dimPicture(int theme) { return themed("dim", theme); }

PlayerAids::PlayerAids(engine::Node& layer, const PlayState& play) : layer_(layer), play_(play), on_(gOnByDefault) {}

// The scheduled function captures this, so it has to be stopped before the object goes while the
// preview layer lives on.
PlayerAids::~PlayerAids() {
    // The play layer outlives its members only by the destruction of its children.
    if (previewLayer_) previewLayer_->unschedule(kFollowKey);
}

void PlayerAids::setOn(bool on) {
    if (on == on_) return;
    on_ = on;
    // Done before the layer test, because the button hangs on its own parent and can exist before
    // the first game.
    makeOrRemoveHintButton();
    if (!previewLayer_) return;
    if (on_) {
        // newGame makes the layers even with the aids off, so switching on in mid-game needs only
        // the schedule and a fresh look at the board and the held piece.
        previewLayer_->schedule([this](float) { followHeldPiece(); }, kFollowKey, 0);
        boardChanged();
        followHeldPiece();
    } else {
        previewLayer_->unschedule(kFollowKey);
        hideAll();
    }
}

void PlayerAids::newGame() {
    if (previewLayer_) {
        previewLayer_->unschedule(kFollowKey);
        previewLayer_->removeFromParentAndCleanup(true);
    }
    if (overTrayLayer_) overTrayLayer_->removeFromParentAndCleanup(true);
    // The rows point at sprites of the layers just removed, so they go too, and the state
    // describing what was shown is emptied with them.
    ghosts_.reset();
    warnings_.reset();
    glows_.reset();
    takes_.reset();
    veils_.reset();
    preview_ = LandingPreview{};
    hint_.reset();
    noFit_.clear();
    // Differs from the running board version, so nothing counts as already shown for the new game.
    shownVersion_ = ~0u;

    previewLayer_ = engine::Node::create();
    overTrayLayer_ = engine::Node::create();
    warningLayer_ = engine::Node::create();
    dimLayer_ = engine::Node::create();
    layer_.addChild(previewLayer_);
    layer_.addChild(overTrayLayer_, kOverTrayZOrder);
    overTrayLayer_->addChild(warningLayer_);
    overTrayLayer_->addChild(dimLayer_);
    // Drawn in this order: the lines' glow and the erasers' marks under the landing cells.
    glows_ = std::make_unique<SpriteRow>(*previewLayer_, 1.0f, 255);
    takes_ = std::make_unique<SpriteRow>(*previewLayer_, 1.0f, 255);
    ghosts_ = std::make_unique<SpriteRow>(*previewLayer_, 1.0f, kGhostOpacity);
    warnings_ = std::make_unique<SpriteRow>(*warningLayer_, 1.0f, 255);
    // Veils are scaled to the tray's smaller cells, while the other rows use the board's full
    // size.
    veils_ = std::make_unique<SpriteRow>(*dimLayer_, BoardGeometry::kPieceCellScale, 255);
    if (on_) previewLayer_->schedule([this](float) { followHeldPiece(); }, kFollowKey, 0);
}

void PlayerAids::boardChanged() {
    // Counted even with the aids off, so that a preview made before the change is never taken for
    // current.
    ++boardVersion_;
    if (!on_) return;
    // A hint was worked out for the old board and may no longer fit, so it goes first.
    dropHint();
    noFit_.clear();
    if (play_.board() && play_.tray()) {
        const auto& squares = play_.tray()->squares;
        for (std::size_t slot = 0; slot < squares.size(); ++slot) {
            if (!play_.board()->haveSpaceToPlace(squares[slot].get())) noFit_.push_back(static_cast<int>(slot));
        }
    }
    showDimming();
}

void PlayerAids::followHeldPiece() {
    if (!on_ || !previewLayer_) return;
    // heldPiece stays set after a drop that put the piece back, so the slot decides whether
    // something is really being dragged.
    const Square* held = play_.heldSlot() >= 0 ? play_.heldPiece() : nullptr;
    // Veils are placed in the tray's own coordinates, so their layer follows the tray wherever it
    // moves.
    if (dimLayer_ && play_.tray()) dimLayer_->setPosition(play_.tray()->getPosition());

    if (!held || !play_.board()) {
        // The drag has just ended: clear its preview and give the slot its veil back. A hint is
        // left standing, as its preview is not marked held.
        if (preview_.held && !hint_) {
            preview_ = LandingPreview{};
            showPreview();
            showDimming();
        }
        return;
    }
    const engine::Vec2 corner = held->getPosition();
    const DropTarget target = play_.dropRules().dropTargetAt(corner);
    // Moving within one cell gives the same target, so nothing is redrawn. Row and column count
    // only for an aimed target; two unaimed ones of the same kind are equal whatever they hold.
    const bool samePlace = preview_.held && preview_.pieceType == held->type && target.kind == shownTarget_.kind &&
                           (!target.aimed || (target.row == shownTarget_.row && target.col == shownTarget_.col));
    if (samePlace && shownVersion_ == boardVersion_) return;
    shownTarget_ = target;
    // Read before preview_ is replaced, since the new preview is marked held.
    const bool pickedUp = !preview_.held;
    hint_.reset();
    preview_ = LandingPreview::of(play_.dropRules(), *held, corner.x, corner.y);
    shownVersion_ = boardVersion_;
    showPreview();
    // The held piece's veil leaves its slot with it.
    if (pickedUp) showDimming();
}

void PlayerAids::showPreview() {
    if (!previewLayer_ || !ghosts_) return;
    if (play_.board()) {
        // Cells are placed from the board's corner, so both layers are moved onto the board before
        // drawing.
        previewLayer_->setPosition(play_.board()->getPosition());
        warningLayer_->setPosition(play_.board()->getPosition());
    }
    const int theme = play_.theme();
    // A board position is row * 10 + column.
    const auto at = [](int position, float& x, float& y) {
        const int row = position / 10, col = position % 10;
        // Position 37 is row 3, column 7, so its corner lies 7 pitches right and 3 up.
        x = static_cast<float>(col) * BoardGeometry::kCellPitch;
        y = static_cast<float>(row) * BoardGeometry::kCellPitch;
    };
    float x = 0, y = 0;
    // Each counter is the next free sprite of its row and, at the end, the number in use, from
    // which the rest is hidden. An empty preview leaves all four at 0 and so clears the picture.
    std::size_t ghosts = 0, warnings = 0, glows = 0, takes = 0;
    // Cells are listed only on the board, or, refused, where the piece was aimed.
    if (!preview_.cells.empty()) {
        const char* color = SquareCatalogue::shape(preview_.pieceType).colorImage;
        const std::string warning = warningPicture(theme);
        for (int position : preview_.cells) {
            at(position, x, y);
            // A piece that fits is shown in its own colour under the tray; one that does not gets
            // warnings on the layer above it, and no lines, as those are worked out only for a
            // fit.
            if (preview_.fits) {
                ghosts_->show(ghosts++, color, x, y);
            } else {
                warnings_->show(warnings++, warning, x, y);
            }
        }
        const std::string glow = glowPicture(theme);
        const std::string taken = takenPicture(theme);
        for (int position = 0; position < 100; ++position) {
            // A cell in a completed row or column glows, and only the others can carry an eraser
            // mark. Completing row 3 lights positions 30 to 39.
            const bool lit = preview_.completedRows.test(static_cast<std::size_t>(position / 10)) ||
                             preview_.completedCols.test(static_cast<std::size_t>(position % 10));
            if (!lit && !preview_.taken.test(static_cast<std::size_t>(position))) continue;
            at(position, x, y);
            if (lit) {
                glows_->show(glows++, glow, x, y);
            } else {
                takes_->show(takes++, taken, x, y);
            }
        }
    }
    ghosts_->hideFrom(ghosts);
    warnings_->hideFrom(warnings);
    glows_->hideFrom(glows);
    takes_->hideFrom(takes);
}

void PlayerAids::showDimming() {
    if (!veils_ || !play_.tray()) return;
    const auto& squares = play_.tray()->squares;
    const std::string veil = dimPicture(play_.theme());
    std::size_t shown = 0;
    for (int slot : noFit_) {
        // The held piece has left its slot, so it gets no veil there. The size test guards against
        // a slot number from a longer tray.
        if (slot == play_.heldSlot() || static_cast<std::size_t>(slot) >= squares.size()) continue;
        const Square& piece = *squares[static_cast<std::size_t>(slot)];
        const SquareShape& shape = SquareCatalogue::shape(piece.type);
        for (int k = 0; k < shape.cellCount; ++k) {
            const SquareCell& cell = shape.cells[static_cast<std::size_t>(k)];
            // One counter runs through all the pieces: with pieces of 3 and 4 cells, the first
            // uses veils 0 to 2 and the second 3 to 6.
            veils_->show(shown++, veil,
                         piece.homePosition.x + static_cast<float>(cell.col) * BoardGeometry::kPieceCellPitch,
                         piece.homePosition.y + static_cast<float>(cell.row) * BoardGeometry::kPieceCellPitch);
        }
    }
    veils_->hideFrom(shown);
}

void PlayerAids::showHint(const MoveChooser::Move& move) {
    // A hint never replaces the preview of a piece being dragged.
    if (!on_ || !previewLayer_ || play_.heldSlot() >= 0 || !play_.tray()) return;
    const auto& squares = play_.tray()->squares;
    if (move.slot < 0 || static_cast<std::size_t>(move.slot) >= squares.size()) return;
    preview_ = LandingPreview::at(play_.dropRules(), *squares[static_cast<std::size_t>(move.slot)], move.row, move.col);
    // Marks the preview as a hint: the next pick-up then counts as new, so it is drawn afresh and
    // the veils are updated.
    preview_.held = false;
    hint_ = move;
    shownTarget_ = DropTarget{DropTarget::Kind::OffBoard, 0, 0, false};
    showPreview();
}

void PlayerAids::dropHint() {
    if (!hint_) return;
    hint_.reset();
    // Only a preview that belongs to the hint is cleared; one of a held piece stays.
    if (!preview_.held) {
        preview_ = LandingPreview{};
        showPreview();
    }
}

void PlayerAids::setHintButton(engine::Node* parent, const engine::Vec2& at, std::function<void()> press) {
    if (hintButton_) hintButton_->removeFromParentAndCleanup(true);
    hintButton_ = nullptr;
    // Kept even while the aids are off, so that setOn can make the button later without the play
    // screen's help.
    hintParent_ = parent;
    hintAt_ = at;
    hintPress_ = std::move(press);
    makeOrRemoveHintButton();
}

void PlayerAids::makeOrRemoveHintButton() {
    if (!on_) {
        if (hintButton_) hintButton_->removeFromParentAndCleanup(true);
        hintButton_ = nullptr;
        return;
    }
    // An existing button is kept, so repeated calls do not stack buttons, and before setHintButton
    // there is no parent to put one on.
    if (hintButton_ || !hintParent_) return;
    hintButton_ = engine::Button::create(kHintPicture, kHintPressedPicture);
    if (!hintButton_) return;
    hintButton_->setName(kHintButtonName);
    hintButton_->setPosition(hintAt_);
    hintButton_->addClickEventListener([this](engine::Ref*) {
        if (hintPress_) hintPress_();
    });
    hintParent_->addChild(hintButton_);
}

void PlayerAids::hideAll() {
    hint_.reset();
    preview_ = LandingPreview{};
    noFit_.clear();
    // With the state emptied, the usual drawing hides every sprite, and the sprites stay ready for
    // reuse. Before the first game there are no rows to draw with.
    if (ghosts_) showPreview();
    if (veils_) showDimming();
}
