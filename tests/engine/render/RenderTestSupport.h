// Shared by the render tests: a private resource folder found through the search order, known
// pictures written into it, a captured debug log, off-screen drawing of a node tree, and the
// engine's caches torn down after every test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/io/FileUtils.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/image/Texture.h"
#include "engine/render/image/TextureCache.h"
#include "engine/render/text/FontCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "tests/support/TempFolder.h"

namespace rendertest {

// One pixel of a picture, for readable failure messages.
struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

inline std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "rgba(" << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a) << ")";
}

// True when every channel is within `tolerance` of the expected one.
inline bool near(const Pixel& got, const Pixel& want, int tolerance = 2) {
    auto close = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    return close(got.r, want.r) && close(got.g, want.g) && close(got.b, want.b) && close(got.a, want.a);
}

constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kGreen{0, 255, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};
constexpr Pixel kYellow{255, 255, 0, 255};
constexpr Pixel kWhite{255, 255, 255, 255};
constexpr Pixel kBlack{0, 0, 0, 255};

// An upright quad of w x h design points with its lower left corner at (x, y).
inline engine::Quad rectQuad(float x, float y, float w, float h, engine::Color4B color,
                             const engine::Texture* texture = nullptr) {
    engine::Quad q;
    q.texture = texture;
    q.corners[0] = {x, y};
    q.corners[1] = {x + w, y};
    q.corners[2] = {x + w, y + h};
    q.corners[3] = {x, y + h};
    q.color = color;
    return q;
}

// Pixels read back from a renderer, addressed in design coordinates (origin bottom left).
class Frame {
public:
    Frame() = default;
    Frame(std::vector<std::uint8_t> rgba, int width, int height, engine::Size design)
        : rgba_(std::move(rgba)), width_(width), height_(height), design_(design) {}

    int width() const { return width_; }
    int height() const { return height_; }

    // The pixel under a design point.
    Pixel at(float x, float y) const {
        const int px = static_cast<int>(x * static_cast<float>(width_) / design_.width);
        const int py = height_ - 1 - static_cast<int>(y * static_cast<float>(height_) / design_.height);
        return atPixel(px, py);
    }
    // The pixel at a pixel position (origin top left).
    Pixel atPixel(int px, int py) const {
        if (px < 0 || py < 0 || px >= width_ || py >= height_) {
            ADD_FAILURE() << "pixel " << px << "," << py << " is outside " << width_ << "x" << height_;
            return {};
        }
        const std::size_t i = (static_cast<std::size_t>(py) * width_ + px) * 4;
        return {rgba_[i], rgba_[i + 1], rgba_[i + 2], rgba_[i + 3]};
    }
    const std::vector<std::uint8_t>& bytes() const { return rgba_; }

private:
    std::vector<std::uint8_t> rgba_;
    int width_ = 0;
    int height_ = 0;
    engine::Size design_;
};

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        temp_ = std::make_unique<bptest::TempFolder>("bp-render");
        ASSERT_FALSE(temp_->path().empty());
        folder = temp_->path();
        engine::FileUtils& files = engine::FileUtils::getInstance();
        previousRoot_ = files.getResourceRoot();
        previousPaths_ = files.getSearchPaths();
        previousWritable_ = files.getWritablePath();
        files.setResourceRoot(folder);
        files.setSearchPaths({});
        files.setWritablePath(folder + "/writable");
        engine::setDebugLogSink([this](const std::string& line) { logLines.push_back(line); });
    }

    void TearDown() override {
        engine::Director::destroyInstance();
        engine::AutoreleasePool::current().clear();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::FontCache::getInstance().clear();
        engine::setDebugLogSink({});
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setResourceRoot(previousRoot_);
        files.setSearchPaths(previousPaths_);
        if (!previousWritable_.empty()) files.setWritablePath(previousWritable_);
        temp_.reset();
    }

    // Writes a PNG into the resource folder whose pixel (x, y), y from the top, is colour(x, y).
    void writePicture(const std::string& name, int width, int height,
                      const std::function<Pixel(int x, int y)>& colour) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Pixel p = colour(x, y);
                const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
                rgba[i] = p.r;
                rgba[i + 1] = p.g;
                rgba[i + 2] = p.b;
                rgba[i + 3] = p.a;
            }
        }
        engine::Texture* texture = engine::Texture::createWithPixels(width, height, std::move(rgba));
        const std::string path = folder + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(texture->saveToPng(path)) << path;
    }

    // Top left red, top right green, bottom left blue, bottom right yellow.
    void writeQuadrants(const std::string& name, int width, int height) {
        writePicture(name, width, height, [width, height](int x, int y) {
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            if (!bottom) return right ? kGreen : kRed;
            return right ? kYellow : kBlue;
        });
    }

    // Draws the tree with `root` at the top (its own transform applied) into a fresh
    // off-screen target of pixel size w x h showing `design` design points.
    Frame draw(engine::Node* root, int w, int h, engine::Size design = {},
               engine::Color4B clear = engine::Color4B(0, 0, 0, 255)) {
        if (design.width <= 0) design = engine::Size(static_cast<float>(w), static_cast<float>(h));
        auto renderer = engine::Renderer::createOffscreen(w, h);
        if (!renderer) {
            ADD_FAILURE() << "no off-screen renderer";
            return {};
        }
        engine::DrawList list;
        root->visit(list, engine::AffineTransform::IDENTITY);
        renderer->setDesignViewport(design);
        renderer->render(list, clear);
        std::vector<std::uint8_t> rgba;
        int rw = 0, rh = 0;
        EXPECT_TRUE(renderer->readPixels(rgba, rw, rh));
        return Frame(std::move(rgba), rw, rh, design);
    }

    std::vector<std::string> logLinesStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& line : logLines) {
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        }
        return out;
    }

    std::string folder;
    std::vector<std::string> logLines;

private:
    std::unique_ptr<bptest::TempFolder> temp_;
    std::string previousRoot_;
    std::vector<std::string> previousPaths_;
    std::string previousWritable_;
};

// A node tree's root, kept for the test, and a count of lit pixels, for the tests that draw
// nodes and widgets.
class NodeDrawingFixture : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        root = engine::Node::create();
        root->retain();
    }
    void TearDown() override {
        root->release();
        RenderFixture::TearDown();
    }

    // How many pixels inside the design rectangle are brighter than the background.
    static int litPixels(const Frame& f, float x0, float y0, float x1, float y1) {
        int lit = 0;
        for (float y = y0; y < y1; y += 1) {
            for (float x = x0; x < x1; x += 1) {
                const Pixel p = f.at(x, y);
                if (p.r + p.g + p.b > 96) ++lit;
            }
        }
        return lit;
    }

    engine::Node* root = nullptr;
};

}  // namespace rendertest
