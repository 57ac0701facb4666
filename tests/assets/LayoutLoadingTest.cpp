// The layouts build into real node trees with the engine's loader on both device classes and
// in every language, without one broken-asset line: every picture, font and particle
// description they name is found and read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssetTestSupport.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/text/FontCache.h"
#include "engine/scene/Node.h"
#include "engine/ui/LayoutLoader.h"

namespace {

using assets_test::Device;

class LayoutLoading : public assets_test::ResourceTreeTest {
protected:
    void SetUp() override {
        ResourceTreeTest::SetUp();
        engine::setDebugLogSink([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        engine::setDebugLogSink({});
        engine::FontCache::getInstance().clear();
        ResourceTreeTest::TearDown();
    }
    std::vector<std::string> log;
};

int countNodes(engine::Node* node) {
    int n = 1;
    for (engine::Node* child : node->getChildren()) n += countNodes(child);
    return n;
}

TEST_F(LayoutLoading, EveryLayoutBuildsWithoutABrokenAssetLine) {
    for (Device d : {Device::Phone, Device::Pad}) {
        for (const char* lang : assets_test::kLanguageFolders) {
            SCOPED_TRACE(std::string(assets_test::deviceName(d)) + "/" + lang);
            useOrder(d, lang, false);
            for (const std::string& name : assets_test::manifest().layouts) {
                log.clear();
                engine::Node* root = engine::LayoutLoader::createNode(name);
                ASSERT_NE(root, nullptr) << name;
                EXPECT_GT(countNodes(root), 3) << name << " built as a stand-in";
                EXPECT_EQ(root->getContentSize(), assets_test::designSize(d)) << name;
                for (const std::string& line : log) ADD_FAILURE() << name << ": " << line;
                engine::AutoreleasePool::current().clear();
            }
        }
    }
}

}  // namespace
