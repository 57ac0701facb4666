// Shared helpers of the resource-tree tests: the manifest, the game's search orders, and a
// fixture that points the engine's file lookup at the generated tree and puts it back after.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/io/LayoutReader.h"

namespace assets_test {

struct Manifest {
    std::vector<std::string> layouts;
    std::vector<std::string> particles;
    std::vector<std::string> music;
    std::vector<std::string> effects;
    std::vector<std::string> fontAliases;
    std::vector<std::string> perLanguagePictures;
    std::vector<std::string> perDevicePictures;
    std::vector<std::string> sharedPictures;
    std::vector<std::string> allPictures() const;
};

// The manifest copied into the resource tree by the generator; fails the test when unreadable.
const Manifest& manifest();

// The generated resource tree (the build's resources folder).
std::string resourceRoot();

enum class Device { Phone, Pad };
extern const char* const kLanguageFolders[3];

std::string deviceFolder(Device device);  // exactly as the game writes it ("res/phone/", "res/pad")
engine::Size designSize(Device device);
const char* deviceName(Device device);

// The order at launch (language folder last) or after a language change (language first).
std::vector<std::string> searchOrder(Device device, const std::string& languageFolder, bool languageFirst);

// Points FileUtils at the generated tree with a given search order; restores everything (and
// empties the texture cache) when the test ends.
class ResourceTreeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void useOrder(Device device, const std::string& languageFolder, bool languageFirst = false);
    // Width and height of a picture found through the current order (zero when it fails).
    engine::Size pictureSize(const std::string& name);
    // The layout as the game reads it through the current order; fails the test when unreadable.
    engine::LayoutDesc layout(const std::string& baseName);

private:
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

// The node at a path of names below the root ("Panel_1/pauseboxImage"), or null.
const engine::LayoutNodeDesc* findPath(const engine::LayoutNodeDesc& root, const std::string& path);
// The node of that name anywhere under (or at) the root, or null.
const engine::LayoutNodeDesc* findAnywhere(const engine::LayoutNodeDesc& root, const std::string& name);

}  // namespace assets_test
