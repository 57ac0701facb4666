// A table by resource name of what the name resolved to, or of what its file held, that is good
// while the search order stays the same: the resource tree does not change while the game runs,
// but a new search order (a language folder put first) may find other files by the same names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/io/FileUtils.h"

namespace engine {

template <class Value>
class SearchOrderCache {
public:
    // What was kept for the name under the current search order; null when nothing was.
    // Asked by a view too (a name given as a literal), so a look-up makes no string.
    Value* find(std::string_view name) {
        forgetOnNewSearchOrder();
        const auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : &it->second;
    }
    Value& keep(const std::string& name, Value value) {
        forgetOnNewSearchOrder();
        return byName_.insert_or_assign(name, std::move(value)).first->second;
    }
    void clear() { byName_.clear(); }
    std::size_t size() const { return byName_.size(); }

private:
    void forgetOnNewSearchOrder() {
        const std::uint64_t now = FileUtils::getInstance().getSearchGeneration();
        if (now == generation_) return;
        generation_ = now;
        byName_.clear();
    }

    std::uint64_t generation_ = ~std::uint64_t{0};
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, Value, NameHash, std::equal_to<>> byName_;
};

}  // namespace engine
