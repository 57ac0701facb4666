// The ui test fixture: a running scene, captured log, and test pictures in a private folder.
#include "UiTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/Ref.h"
#include "engine/io/FileUtils.h"
#include "engine/render/image/PngFile.h"
#include "engine/render/image/TextureCache.h"
#include "engine/runtime/Director.h"

namespace uitest {

// Gives each test its own engine state and puts the shared state back afterwards. Setup saves the
// log sink, resource root and search paths before replacing them, then runs an empty scene;
// teardown destroys the director first and restores those saved values last. In between, the
// helpers write files into the temporary folder, send touches through the director's dispatcher
// and collect the scene's quads.
void UiFixture::SetUp() {
    previousSink_ = engine::getDebugLogSink();
    engine::setDebugLogSink([this](const std::string& line) { logLines.push_back(line); });

    ASSERT_FALSE(temp_.path().empty());
    folder = temp_.path();
    auto& files = engine::FileUtils::getInstance();
    previousRoot_ = files.getResourceRoot();
    previousPaths_ = files.getSearchPaths();
    files.setResourceRoot(folder);
    files.setSearchPaths({});

    scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
}

void UiFixture::TearDown() {
    engine::Director::destroyInstance();
    engine::AutoreleasePool::current().clear();
    engine::TextureCache::getInstance().removeAllTextures();
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(previousRoot_);
    files.setSearchPaths(previousPaths_);
    // The installed sink captures this fixture, so it must be gone before the fixture is
    // destroyed; restoring it last still captures lines logged during teardown.
    engine::setDebugLogSink(previousSink_);
}

engine::EventDispatcher& UiFixture::dispatcher() { return *engine::Director::getInstance()->getEventDispatcher(); }

void UiFixture::writeFile(const std::string& name, const std::string& contents) {
    std::ofstream file(folder + "/" + name, std::ios::binary);
    file << contents;
}

void UiFixture::writePicture(const std::string& name, int width, int height) {
    std::vector<std::uint8_t> rgba;
    // Four bytes per pixel, fully opaque: a 4 x 2 picture takes 32 bytes.
    for (int i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {200, 100, 50, 255});
    ASSERT_TRUE(engine::writePngFile(folder + "/" + name, rgba.data(), width, height, "UiFixture"));
}

engine::DrawList UiFixture::drawScene() const {
    engine::DrawList list;
    // Starting from the identity transform leaves quad corners in the scene's parent space, so
    // tests can compare them with node positions directly.
    scene->visit(list, engine::AffineTransform::IDENTITY);
    return list;
}

std::vector<std::string> UiFixture::logLinesStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    // Searching backwards from index 0 can match only at the start, so a prefix found later in a
    // line does not count.
    for (const std::string& line : logLines)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

void UiFixture::tap(const engine::Vec2& p) {
    dispatcher().dispatchTouchBegan(0, p);
    dispatcher().dispatchTouchEnded(0, p);
}

}  // namespace uitest
