// An off-screen target of w x h pixels, 32-bit RGBA: begin, draw node trees into it, end,
// then save it as a PNG in the writable folder. The file is written during the frame's
// completion phase (after drawing); the completion callback runs whether or not the write
// succeeded.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/render/DrawList.h"

namespace engine {

class Node;
class Renderer;

class RenderTexture : public Ref {
public:
    using SaveCallback = std::function<void(RenderTexture*, const std::string& fullPath, bool written)>;

    static RenderTexture* create(int widthPixels, int heightPixels);
    bool init(int widthPixels, int heightPixels);

    // Starts a new picture (transparent).
    void begin();
    // Draws the node and its subtree as if it were a scene whose design size is the target's
    // pixel size; the node's own position and ancestors' transforms are not applied.
    void drawNode(Node* node);
    void end();

    // Queues the save of fileName (relative to the writable folder) for the frame's
    // completion phase. The callback gets the absolute path and whether the PNG was written.
    void saveToFile(const std::string& fileName, SaveCallback callback);

    int getPixelWidth() const { return width_; }
    int getPixelHeight() const { return height_; }
    ~RenderTexture() override;

private:
    int width_ = 0;
    int height_ = 0;
    DrawList list_;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace engine
