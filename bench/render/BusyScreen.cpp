// Builds the busy play screen used by the render benchmark and the window demo.
#include "BusyScreen.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "engine/io/FileUtils.h"
#include "engine/render/image/Texture.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"

namespace {

using engine::Color4B;
using engine::Texture;
using engine::Vec2;

// A rounded, shaded block of one colour with a soft transparent rim, like a board cell.
Texture* blockTexture(int size, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Pixels are four bytes each, in the order r, g, b, alpha, row by row. The size is widened to
    // size_t before multiplying, so the product is not worked out in int.
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4);
    // The middle of the pixel indices, 43.5 for size 88, so dx and dy run from 0 to exactly 1 at
    // the outermost pixels. The size must be at least 2, or c is 0 and divides.
    const float c = (size - 1) / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = std::fabs(x - c) / c, dy = std::fabs(y - c) / c;
            // Taking the larger distance makes the rim follow a square outline.
            const float edge = std::max(dx, dy);
            // The colour darkens from full strength in row 0 to about 0.65 of it in the last row.
            const float shade = 1.0f - 0.35f * static_cast<float>(y) / static_cast<float>(size);
            const std::size_t i = (static_cast<std::size_t>(y) * size + x) * 4;
            px[i] = static_cast<std::uint8_t>(r * shade);
            px[i + 1] = static_cast<std::uint8_t>(g * shade);
            px[i + 2] = static_cast<std::uint8_t>(b * shade);
            // Alpha falls from 255 at edge 0.92 to 0 at edge 1. At size 88 the outer four rings
            // get 0, 73, 146 and 219; at size 24 only the outermost ring is clear.
            px[i + 3] = edge > 0.92f ? static_cast<std::uint8_t>(255 * (1 - edge) / 0.08f) : 255;
        }
    }
    return Texture::createWithPixels(size, size, std::move(px));
}

Texture* backgroundTexture(int w, int h) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
            // Multiplying before dividing keeps the gradient in integer arithmetic; 30 / h first
            // would give 0.
            px[i] = static_cast<std::uint8_t>(20 + 30 * y / h);
            px[i + 1] = static_cast<std::uint8_t>(24 + 40 * y / h);
            // Squares of 40 pixels alternate between adding 0 and 8. Blue peaks at 157, so the
            // byte never overflows.
            px[i + 2] = static_cast<std::uint8_t>(60 + 90 * y / h + ((x / 40 + y / 40) % 2) * 8);
            px[i + 3] = 255;
        }
    }
    return Texture::createWithPixels(w, h, std::move(px));
}

engine::Sprite* spriteOf(Texture* texture, float x, float y, float scale = 1) {
    engine::Sprite* sprite = engine::Sprite::create();
    sprite->setTexture(texture);
    sprite->setPosition(x, y);
    sprite->setScale(scale);
    return sprite;
}

// Sixty particles a second living about one second keep the count near the maximum of 60.
const char* kSparks =
    "<plist version=\"1.0\"><dict>"
    "<key>maxParticles</key><integer>60</integer>"
    "<key>duration</key><real>-1</real>"
    "<key>emissionRate</key><real>60</real>"
    "<key>lifespan</key><real>1</real><key>lifespanVariance</key><real>0.3</real>"
    "<key>angle</key><real>90</real><key>angleVariance</key><real>180</real>"
    "<key>speed</key><real>160</real><key>speedVariance</key><real>60</real>"
    "<key>gravity</key><array><real>0</real><real>-120</real></array>"
    "<key>positionVariance</key><array><real>40</real><real>10</real></array>"
    "<key>startSize</key><real>40</real><key>startSizeVariance</key><real>10</real>"
    "<key>endSize</key><real>8</real>"
    "<key>startColor</key><array><real>1</real><real>0.8</real><real>0.3</real><real>1</real></array>"
    "<key>endColor</key><array><real>1</real><real>0.3</real><real>0.1</real><real>0</real></array>"
    "</dict></plist>";

}  // namespace

engine::Scene* BusyScreen::build(const std::string& folder) {
    engine::FileUtils::getInstance().setResourceRoot(folder);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the emitters below load it by name from the resource root. The folder must already exist, as
    // ofstream makes none.
    std::ofstream(folder + "/sparks.plist") << kSparks;

    engine::Scene* scene = engine::Scene::create();
    scene->setContentSize(engine::Size(kDesignWidth, kDesignHeight));
    engine::Sprite* background = spriteOf(backgroundTexture(540, 960), kDesignWidth / 2, kDesignHeight / 2, 2);
    scene->addChild(background, -1);

    // Entries 0 to 4 are the filled colours; entry 5, the dark one, serves as both empty cell and
    // tray shadow. Sprites share these six textures.
    Texture* blocks[] = {blockTexture(88, 230, 80, 80),  blockTexture(88, 80, 200, 90),  blockTexture(88, 70, 140, 240),
                         blockTexture(88, 240, 200, 60), blockTexture(88, 180, 90, 220), blockTexture(88, 60, 60, 80)};
    // The board: 10 x 10 cells of 88 with 4 between, mostly empty cells and some filled.
    engine::Node* board = engine::Node::create();
    board->setPosition(82, 420);
    scene->addChild(board);
    for (int row = 0; row < 10; ++row) {
        for (int col = 0; col < 10; ++col) {
            // A fixed pattern instead of random numbers, so each build gives the same board. Row
            // 1, column 1 gives 10 % 9 = 1, below 4, so kind 2; row 0, column 2 gives 6, so the
            // empty kind 5.
            const int kind = (row * 7 + col * 3) % 9 < 4 ? (row + col) % 5 : 5;
            engine::Sprite* cell = spriteOf(blocks[kind], col * 92.0f + 44, row * 92.0f + 44);
            board->addChild(cell);
        }
    }
    // Tray pieces: three pieces of up to nine small blocks, and their shadows.
    for (int piece = 0; piece < 3; ++piece) {
        for (int k = 0; k < 9; ++k) {
            const float x = 200 + piece * 340.0f + (k % 3) * 60.0f;
            const float y = 110 + (k / 3) * 60.0f;
            // The shadow sits 6 right and 6 down, and is added before its block so that the block
            // comes later among the scene's children.
            scene->addChild(spriteOf(blocks[5], x + 6, y - 6, 0.62f));
            scene->addChild(spriteOf(blocks[piece], x, y, 0.62f));
        }
    }
    // Scenery and controls: stars across the top, buttons, score badges.
    Texture* star = blockTexture(24, 255, 255, 220);
    for (int i = 0; i < 80; ++i) {
        // Stepping by 137 and 71 with wrap-around scatters the stars repeatably, with y from 1600
        // to below 1900.
        const float x = std::fmod(i * 137.0f, kDesignWidth);
        const float y = 1600 + std::fmod(i * 71.0f, 300.0f);
        engine::Sprite* s = spriteOf(star, x, y, 0.5f + (i % 3) * 0.25f);
        s->setOpacity(static_cast<std::uint8_t>(120 + (i * 37) % 120));
        scene->addChild(s);
    }
    Texture* button = blockTexture(120, 250, 250, 250);
    for (int i = 0; i < 4; ++i) {
        engine::Sprite* b = spriteOf(button, 140 + i * 266.0f, 1790, 1);
        // Red runs 120, 160, 200, 240; a fifth button would overflow the byte.
        b->setColor(engine::Color3B{static_cast<std::uint8_t>(120 + i * 40), 180, 220});
        scene->addChild(b);
    }
    engine::LayerColor* banner = engine::LayerColor::create(Color4B(0, 0, 0, 110), kDesignWidth, 160);
    banner->setPosition(0, 1560);
    scene->addChild(banner);

    const char* words[] = {"SCORE", "BEST",    "1234", "5678",     "Normal", "Pause",
                           "Home",  "Level 3", "+120", "Combo x2", "Great!", "\xe5\x88\x86\xe6\x95\xb0"};
    for (int i = 0; i < 12; ++i) {
        // Four columns by three rows, the size growing by column: word 6 is at (670, 1448) in size
        // 64.
        engine::Text* t = engine::Text::create(words[i], "", 40.0f + (i % 4) * 12);
        t->setPosition(150 + (i % 4) * 260.0f, 1510 - (i / 4) * 62.0f);
        t->setTextColor(Color4B(255, static_cast<std::uint8_t>(200 + i * 4), 120, 255));
        scene->addChild(t, 2);
    }

    const Vec2 emitters[] = {{270, 1200}, {540, 330}, {810, 1200}};
    for (const Vec2& at : emitters) {
        engine::ParticleSystem* sparks = engine::ParticleSystem::create("sparks.plist");
        sparks->setPosition(at);
        scene->addChild(sparks, 3);
    }
    // Run only after the emitters are added, so the scene starts with particles already in the
    // air.
    advanceParticles(scene, 1.0f);
    return scene;
}

void BusyScreen::advanceParticles(engine::Scene* scene, float seconds) {
    // Only direct children of the scene are looked at; an emitter nested deeper would not advance.
    for (engine::Node* child : scene->getChildren()) {
        if (auto* sparks = dynamic_cast<engine::ParticleSystem*>(child)) {
            // Fixed steps of 1/40 s, with a remainder rounded up to a whole step: 0.03 s makes two
            // updates, and zero or less makes none.
            for (float t = 0; t < seconds; t += 1.0f / 40) sparks->update(1.0f / 40);
        }
    }
}
