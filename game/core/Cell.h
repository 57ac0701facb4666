// One cell: the 88 x 88 building block of the board and, resized to 44 x 44, of a piece. It
// shows a picture and at most one overlay (a barrier or an eraser); the eraser mark itself is the
// board model's.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/NodePool.h"
#include "engine/scene/Sprite.h"

class Cell : public engine::LayerColor {
public:
    // A new cell or null when the layer's own initialisation fails; autoreleased.
    static Cell* create();
    // A cell kept by the pool, as a new one would be, or a new cell when the pool keeps none
    // (or there is no pool); autoreleased.
    static Cell* create(engine::NodePool<Cell>* pool);
    bool init() override;
    ~Cell() override;

    // Makes the picture (anchor and position at the lower-left corner, the given scale); once
    // per cell.
    void addClipImageWithSize(const std::string& imageName, float scale);
    // Replaces the picture's texture; position, anchor and scale stay. Without a picture yet it
    // makes one at scale 1.
    void setClipImage(const std::string& imageName);
    // Shows an overlay centred on the cell, replacing any overlay it already shows.
    void addEffectImage(const std::string& imageName);
    // Removes the overlay, if any, with clean-up.
    void removeEffectImage();

    // Gives every cell among the node's children back to the pool (each leaves the node).
    static void giveCellsBack(engine::Node& parent, engine::NodePool<Cell>& pool);

    // Members in their fixed order. The sprites are children of the cell (non-owning pointers).
    engine::Sprite* clipImage = nullptr;
    engine::Sprite* effectImage = nullptr;

    Cell() = default;

private:
    // Leaves the tree for the pool: the overlay and the picture leave the cell and wait for its
    // next ones.
    void giveBack(engine::NodePool<Cell>& pool);

    engine::RefPtr<engine::Sprite> sparePicture_;
    engine::RefPtr<engine::Sprite> spareOverlay_;  // the last overlay removed, for the next one
};
