// The ui test fixture and a tiny PNG writer for the test pictures.
#include "UiTestSupport.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/Ref.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"

namespace uitest {

namespace {

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void putChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body) {
    putBE32(out, static_cast<std::uint32_t>(body.size()));
    std::vector<std::uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    putBE32(out, crc32(typed.data(), typed.size()));
}

}  // namespace

void writePng(const std::string& path, int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
              std::uint8_t a) {
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < width; ++x) raw.insert(raw.end(), {r, g, b, a});
    }
    std::vector<std::uint8_t> z = {0x78, 0x01};
    std::size_t pos = 0;
    do {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos), raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < raw.size());
    std::uint32_t s1 = 1, s2 = 0;
    for (std::uint8_t byte : raw) {
        s1 = (s1 + byte) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    putBE32(z, (s2 << 16) | s1);

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    putBE32(header, static_cast<std::uint32_t>(width));
    putBE32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", z);
    putChunk(png, "IEND", {});
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

void UiFixture::SetUp() {
    previousSink_ = engine::getDebugLogSink();
    engine::setDebugLogSink([this](const std::string& line) { logLines.push_back(line); });

    std::string pattern = (std::filesystem::temp_directory_path() / "engine-ui-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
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
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    engine::setDebugLogSink(previousSink_);
}

engine::EventDispatcher& UiFixture::dispatcher() { return *engine::Director::getInstance()->getEventDispatcher(); }

void UiFixture::writeFile(const std::string& name, const std::string& contents) {
    std::ofstream file(folder + "/" + name, std::ios::binary);
    file << contents;
}

void UiFixture::writePicture(const std::string& name, int width, int height) {
    writePng(folder + "/" + name, width, height, 200, 100, 50);
}

engine::DrawList UiFixture::drawScene() const {
    engine::DrawList list;
    scene->visit(list, engine::AffineTransform::IDENTITY);
    return list;
}

std::vector<std::string> UiFixture::logLinesStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : logLines)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

void UiFixture::tap(const engine::Vec2& p) {
    dispatcher().dispatchTouchBegan(0, p);
    dispatcher().dispatchTouchEnded(0, p);
}

}  // namespace uitest
