// The register of live upload holders behind Texture's destroy hook.
#include "engine/render/UploadHolder.h"

#include <algorithm>
#include <vector>

#include "engine/render/image/Texture.h"

namespace engine {

namespace {

// Never destroyed: textures kept by other statics go at exit after this file's statics would,
// and their destroy hook still looks the register up.
std::vector<UploadHolder*>& holders() {
    static auto* all = new std::vector<UploadHolder*>();
    return *all;
}

void dropEverywhere(std::uint64_t id) {
    for (UploadHolder* holder : holders()) holder->dropUpload(id);
}

}  // namespace

UploadHolder::UploadHolder() {
    static const bool hooked = [] {
        Texture::setDestroyHook(&dropEverywhere);
        return true;
    }();
    (void)hooked;
    holders().push_back(this);
}

UploadHolder::~UploadHolder() {
    auto& all = holders();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

}  // namespace engine
