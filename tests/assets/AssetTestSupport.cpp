// Shared helpers of the resource-tree tests (see AssetTestSupport.h).
#include "AssetTestSupport.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/base/Ref.h"
#include "engine/host/HeadlessHost.h"
#include "engine/io/FileUtils.h"
#include "engine/render/image/TextureCache.h"

namespace assets_test {

// The position of a folder matters: tests that load one texture per language use the same index to
// name it in their messages.
const char* const kLanguageFolders[3] = {"en_lproj", "zh-Hans_lproj", "zh-Hant_lproj"};

std::string resourceRoot() { return engine::HeadlessHost::defaultResourceRoot(); }

// Joins the three picture lists, worded ones first, and keeps duplicates.
std::vector<std::string> Manifest::allPictures() const {
    std::vector<std::string> all = perLanguagePictures;
    all.insert(all.end(), perDevicePictures.begin(), perDevicePictures.end());
    all.insert(all.end(), sharedPictures.begin(), sharedPictures.end());
    return all;
}

namespace {

// A missing or malformed manifest records a failure and gives empty lists. A missing section is
// different: at() throws, as does get for an entry that is not a string.
Manifest readManifest() {
    Manifest m;
    std::ifstream in(resourceRoot() + "/manifest.json");
    if (!in) {
        ADD_FAILURE() << "no manifest.json in " << resourceRoot() << " (is the assets target built?)";
        return m;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns exceptions off, so bad JSON comes back as a discarded value.
    const auto j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded()) {
        ADD_FAILURE() << "manifest.json is not JSON";
        return m;
    }
    auto list = [&](const nlohmann::json& node) {
        std::vector<std::string> out;
        for (const auto& v : node) out.push_back(v.get<std::string>());
        return out;
    };
    m.layouts = list(j.at("layouts"));
    m.particles = list(j.at("particles"));
    m.music = list(j.at("sounds").at("music"));
    m.effects = list(j.at("sounds").at("effects"));
    m.fontAliases = list(j.at("fontAliases"));
    m.perLanguagePictures = list(j.at("pictures").at("perLanguage"));
    m.perDevicePictures = list(j.at("pictures").at("perDevice"));
    m.sharedPictures = list(j.at("pictures").at("shared"));
    return m;
}

}  // namespace

// Read once per process. A read failure is therefore recorded in the first test that asks, and
// later tests get the same empty manifest without a new failure.
const Manifest& manifest() {
    static const Manifest m = readManifest();
    return m;
}

std::string deviceFolder(Device device) { return device == Device::Phone ? "res/phone/" : "res/pad"; }

engine::Size designSize(Device device) {
    return device == Device::Phone ? engine::Size(1080, 1920) : engine::Size(1536, 2048);
}

const char* deviceName(Device device) { return device == Device::Phone ? "phone" : "pad"; }

// For the phone in English at launch this gives "res/phone/", "res", "res/common", "en_lproj";
// after a language change "en_lproj" moves to the front and hides copies of the same name in the
// others.
std::vector<std::string> searchOrder(Device device, const std::string& languageFolder, bool languageFirst) {
    std::vector<std::string> order{deviceFolder(device), "res", "res/common"};
    if (languageFirst)
        order.insert(order.begin(), languageFolder);
    else
        order.push_back(languageFolder);
    return order;
}

// Saves the old state before changing the root, as FileUtils is shared by the whole process. The
// search paths stay as they were until useOrder is called.
void ResourceTreeTest::SetUp() {
    auto& files = engine::FileUtils::getInstance();
    savedRoot_ = files.getResourceRoot();
    savedPaths_ = files.getSearchPaths();
    files.setResourceRoot(resourceRoot());
}

// Textures must go as well as the paths, or a later test could be served pictures from this tree.
// Clearing the pool releases the autoreleased objects the test left.
void ResourceTreeTest::TearDown() {
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(savedRoot_);
    files.setSearchPaths(savedPaths_);
    engine::TextureCache::getInstance().removeAllTextures();
    engine::AutoreleasePool::current().clear();
}

// Replaces the whole list, so a test may call it again for each case.
void ResourceTreeTest::useOrder(Device device, const std::string& languageFolder, bool languageFirst) {
    engine::FileUtils::getInstance().setSearchPaths(searchOrder(device, languageFolder, languageFirst));
}

// A placeholder counts as a failure. The failure is not fatal, so the caller goes on with a zero
// size and may report more.
engine::Size ResourceTreeTest::pictureSize(const std::string& name) {
    engine::Texture* t = engine::TextureCache::getInstance().addImage(name);
    if (!t || t->isPlaceholder()) {
        ADD_FAILURE() << "picture " << name << " does not load";
        return {};
    }
    return engine::Size(static_cast<float>(t->getWidth()), static_cast<float>(t->getHeight()));
}

// Also goes on after a failure, then returning whatever was read into desc.
engine::LayoutDesc ResourceTreeTest::layout(const std::string& baseName) {
    engine::LayoutDesc desc;
    EXPECT_TRUE(engine::readLayout(baseName, desc)) << "layout " << baseName << " does not read";
    return desc;
}

// Each name is looked for among the direct children of the node reached so far, and the first
// match is taken. The root's own name is not part of the path; an empty path gives the root. The
// result points into the tree and lives as long as it does.
const engine::LayoutNodeDesc* findPath(const engine::LayoutNodeDesc& root, const std::string& path) {
    const engine::LayoutNodeDesc* node = &root;
    std::stringstream parts(path);
    std::string name;
    while (std::getline(parts, name, '/')) {
        const engine::LayoutNodeDesc* next = nullptr;
        for (const auto& child : node->children) {
            if (child.name == name) {
                next = &child;
                break;
            }
        }
        if (!next) return nullptr;
        node = next;
    }
    return node;
}

// Depth first, a parent before its children, so with duplicate names the first in tree order is
// returned.
const engine::LayoutNodeDesc* findAnywhere(const engine::LayoutNodeDesc& root, const std::string& name) {
    if (root.name == name) return &root;
    for (const auto& child : root.children) {
        if (const auto* hit = findAnywhere(child, name)) return hit;
    }
    return nullptr;
}

}  // namespace assets_test
