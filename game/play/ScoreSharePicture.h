// The score picture that the game-over layer shares: the device class's card with the game
// type's medal and the final score, composed off screen, rendered at three quarters of the
// card's size and saved as a PNG in the writable folder. Never shown on screen.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace engine {
class Sprite;
class Text;
}  // namespace engine

class ScoreSharePicture : public engine::Layer {
public:
    // The composed picture (the card fills the layer, which is scaled by kPictureScale about
    // its lower-left corner), or null when the layer cannot be made; autoreleased.
    static ScoreSharePicture* create(int gameType, int score, bool tablet);
    bool initWithScore(int gameType, int score, bool tablet);

    // Renders the picture into a target of trunc(w x 0.75) x trunc(h x 0.75) pixels and queues
    // its save as fileName in the writable folder for the frame's completion phase; `done` gets
    // the absolute path and whether the PNG was written. False (nothing queued, `done` never
    // runs) when no target can be made.
    bool saveToFile(const std::string& fileName, std::function<void(const std::string& path, bool written)> done);
    // The target's size in pixels for this picture.
    int pixelWidth() const;
    int pixelHeight() const;

    // Children of the picture (owned by the node tree).
    engine::Sprite* card = nullptr;
    engine::Sprite* medal = nullptr;
    engine::Text* scoreLabel = nullptr;

    static constexpr float kPictureScale = 0.75f;
    static constexpr const char* kFontName = "BRLNSDB.TTF";
    static constexpr engine::Color4B kScoreColor{255, 64, 32, 255};
    static const char* cardFor(bool tablet);
    // The share medal of a game type; null for an unknown type (no medal is drawn).
    static const char* medalForType(int gameType);

    ScoreSharePicture() = default;
};
