// The play screen's aids to the player: where the held piece would land (in its colour when the
// drop would be taken, outlined in a warning colour when not), the lines that drop would clear
// and the cells erasers would take with them, the tray pieces that fit nowhere, dimmed, and a
// hint (a move shown as the landing preview) with the button that asks for it.
// The aids only look: they never change the board, the tray, the score, the store, the log, the
// sounds or the calls to the Java side.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/MoveChooser.h"
#include "engine/base/Geometry.h"

#include "play/DropRules.h"
#include "play/LandingPreview.h"

namespace engine {
class Button;
class Node;
}  // namespace engine

class PlayState;

class PlayerAids {
public:
    // Whether play screens made from now on start with the aids on. Off unless a host turns it
    // on: the desktop window does, unless it was started with --classic.
    static bool onByDefault();
    static void setOnByDefault(bool on);

    // The aids of one play screen, which must outlive them (it owns them): their nodes go on its
    // layer, and they read its game through its state.
    PlayerAids(engine::Node& layer, const PlayState& play);
    ~PlayerAids();
    PlayerAids(const PlayerAids&) = delete;
    PlayerAids& operator=(const PlayerAids&) = delete;

    bool isOn() const { return on_; }
    // Turning them off takes every aid off the screen at once; turning them on shows the state of
    // the game as it is.
    void setOn(bool on);

    // A new game's board has just been added to the play layer (its tray not yet): the aids'
    // own nodes are made anew. The landing cells, the glow and the erasers' marks go just above
    // the board, so that they draw under the tray and the held piece; the warning outline and the
    // dimming go above the tray, so that the held piece cannot hide a refusal.
    void newGame();
    // The board or the tray changed: which tray pieces fit nowhere, by the game-over test's own
    // fit test. The play screen calls it where it runs that test, and after a new deal.
    void boardChanged();
    // Follows the held piece: runs every frame while the aids are on, and answers at once when
    // neither the piece, its target cell nor the board changed since the last call.
    void followHeldPiece();

    // Shows the move as the landing preview of the tray piece at that index while nothing is held,
    // until a piece is picked up, the board or tray changes or a new game starts. Nothing happens
    // while the aids are off or when the index holds no piece.
    void showHint(const MoveChooser::Move& move);
    // The hint on show, if any.
    const std::optional<MoveChooser::Move>& hint() const { return hint_; }
    // The hint button: made while the aids are on, a child of `parent` centred at `at` (in the
    // parent's space), named "hintBtn"; a tap runs `press`.
    void setHintButton(engine::Node* parent, const engine::Vec2& at, std::function<void()> press);
    const engine::Button* hintButton() const { return hintButton_; }

    // The preview of the held piece as last followed, or of the hint on show (held false then).
    const LandingPreview& preview() const { return preview_; }
    // Tray slots whose piece fits nowhere on the board, as of the last change.
    const std::vector<int>& slotsThatFitNowhere() const { return noFit_; }

    // The aids' own nodes on the play layer: the preview's parent (at the board's corner, drawn
    // between the board and the tray), and the parent above the tray with its two groups, the
    // warnings (at the board's corner) and the dimming (at the tray's position). Null before the
    // first game.
    const engine::Node* previewLayer() const { return previewLayer_; }
    const engine::Node* overTrayLayer() const { return overTrayLayer_; }
    const engine::Node* warningLayer() const { return warningLayer_; }
    const engine::Node* dimLayer() const { return dimLayer_; }

    // The aids' pictures for a theme (0 Night to 4 Sunset; any other theme takes Night's).
    static std::string glowPicture(int theme);
    static std::string warningPicture(int theme);
    static std::string takenPicture(int theme);
    static std::string dimPicture(int theme);

    static constexpr const char* kHintPicture = "btn_hint.png";
    static constexpr const char* kHintPressedPicture = "btn_hint_hl.png";

    // How strongly the landing cells show the piece's colour (of 255).
    static constexpr int kGhostOpacity = 120;

private:
    class SpriteRow;

    void showPreview();
    void showDimming();
    void hideAll();
    void dropHint();
    void makeOrRemoveHintButton();

    engine::Node& layer_;
    const PlayState& play_;
    bool on_ = false;
    unsigned boardVersion_ = 0;
    unsigned shownVersion_ = ~0u;
    // The drop target the preview shows (as of the last change of place).
    DropTarget shownTarget_{DropTarget::Kind::OffBoard, 0, 0, false};
    LandingPreview preview_;
    std::vector<int> noFit_;
    // The aids' own parents on the play layer (non-owning; the play layer holds them).
    engine::Node* previewLayer_ = nullptr;
    engine::Node* overTrayLayer_ = nullptr;
    engine::Node* warningLayer_ = nullptr;
    engine::Node* dimLayer_ = nullptr;
    std::unique_ptr<SpriteRow> ghosts_, warnings_, glows_, takes_, veils_;
    std::optional<MoveChooser::Move> hint_;
    engine::Node* hintParent_ = nullptr;  // non-owning; holds the button
    engine::Vec2 hintAt_;
    std::function<void()> hintPress_;
    engine::Button* hintButton_ = nullptr;  // a child of hintParent_ while the aids are on
};
