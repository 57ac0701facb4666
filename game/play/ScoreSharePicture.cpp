// The score picture: composing the card, rendering it off screen and saving it.
#include "play/ScoreSharePicture.h"

#include <string>
#include <utility>

#include "core/BoardModel.h"
#include "engine/base/Log.h"
#include "engine/capture/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"

namespace {

// Positions in the card's own coordinates, from its lower-left corner.
struct CardLayout {
    engine::Vec2 medalCentre;
    float fontSize;
    float scoreCentreY;
};
// The values are the medal's centre, the font size and the height of the score's centre. The score
// has no x here because it is centred on the card's width.
constexpr CardLayout kTabletLayout{{75, 80}, 130, 255};
constexpr CardLayout kPhoneLayout{{75, 70}, 110, 213};

}  // namespace

const char* ScoreSharePicture::cardFor(bool tablet) { return tablet ? "bg_share_score_pad.jpg" : "bg_share_score.jpg"; }

// A null answer is not an error for the caller: the picture is then composed without a medal.
const char* ScoreSharePicture::medalForType(int gameType) {
    switch (gameType) {
        case BoardModel::kNormal: return "img_share_normal.png";
        case BoardModel::kDifficult: return "img_share_difficult.png";
        case BoardModel::kFunny: return "img_share_funny.png";
        default: return nullptr;
    }
}

// Builds the node tree without drawing it; rendering happens in saveToFile. The new object joins
// the autorelease pool only after its set-up succeeded, so a failed one is still owned here and is
// deleted directly.
ScoreSharePicture* ScoreSharePicture::create(int gameType, int score, bool tablet) {
    auto* picture = new ScoreSharePicture();
    if (picture->initWithScore(gameType, score, tablet)) {
        picture->autorelease();
        return picture;
    }
    delete picture;
    return nullptr;
}

bool ScoreSharePicture::initWithScore(int gameType, int score, bool tablet) {
    if (!engine::Layer::init()) return false;
    const CardLayout& layout = tablet ? kTabletLayout : kPhoneLayout;

    card = engine::Sprite::create(cardFor(tablet));
    scoreLabel = engine::Text::create(std::to_string(score), kFontName, layout.fontSize);
    // Without the card or the score there is no picture, so the set-up fails before either is
    // attached. An unknown game type does not fail it.
    if (!card || !scoreLabel) return false;
    scoreLabel->setTextColor(kScoreColor);
    // The score and the medal are children of the card, not of the layer, so their positions count
    // from the card's corner and they move and scale with it.
    card->addChild(scoreLabel);

    const engine::Size size = card->getContentSize();
    // The anchor counts for the position, so the layer's corner sits at the target's origin and
    // the scale shrinks it towards that corner.
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(engine::Vec2(0, 0));
    // The layer takes the card's unscaled size, from which pixelWidth and pixelHeight work out the
    // render target.
    setContentSize(size);
    addChild(card);
    card->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    card->setPosition(size.width * 0.5f, size.height * 0.5f);

    if (const char* medalFile = medalForType(gameType)) {
        medal = engine::Sprite::create(medalFile);
        card->addChild(medal);
        medal->setPosition(layout.medalCentre);
    } else {
        engine::log("share picture: no medal for game type %d", gameType);
    }
    setScale(kPictureScale);

    scoreLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    scoreLabel->setPosition(size.width * 0.5f, layout.scoreCentreY);
    return true;
}

// The content size does not include the layer's scale, so the factor is applied here. The cast
// drops the fraction: a card 750 wide gives 562.5 and so 562 pixels.
int ScoreSharePicture::pixelWidth() const { return static_cast<int>(getContentSize().width * kPictureScale); }

int ScoreSharePicture::pixelHeight() const { return static_cast<int>(getContentSize().height * kPictureScale); }

bool ScoreSharePicture::saveToFile(const std::string& fileName,
                                   std::function<void(const std::string& path, bool written)> done) {
    engine::RenderTexture* target = engine::RenderTexture::create(pixelWidth(), pixelHeight());
    if (!target) {
        engine::log("share picture: no %d x %d render target", pixelWidth(), pixelHeight());
        return false;
    }
    target->begin();
    // The drawing must lie between begin and end to land in the target. The layer's scale and its
    // corner anchor make the card fit the smaller target.
    target->drawNode(this);
    target->end();
    target->saveToFile(fileName,
                       [done = std::move(done)](engine::RenderTexture*, const std::string& path, bool written) {
                           if (done) done(path, written);
                       });
    // True means that the save was queued; whether the file was written is told to the callback
    // alone.
    return true;
}
