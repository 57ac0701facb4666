// Where each target's entries lie in a list kept in order (the scheduler's timers, the running
// actions), so that clearing one target does not scan the whole list.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

template <class Target>
class TargetIndex {
public:
    // The positions of the target's entries, or null when it has none listed.
    const std::vector<std::size_t>* find(Target target) const {
        const auto found = table_.find(target);
        return found == table_.end() ? nullptr : &found->second;
    }

    // The target's positions, to add to. A new target takes a table entry left by an earlier
    // one when there is one: a piece or burst that comes and goes every drop then costs no
    // allocation for its place in the table.
    std::vector<std::size_t>& listOf(Target target) {
        if (auto found = table_.find(target); found != table_.end()) return found->second;
        if (spare_.empty()) return table_[target];
        auto entry = std::move(spare_.back());
        spare_.pop_back();
        entry.key() = target;
        return table_.insert(std::move(entry)).position->second;
    }

    // Lists anew after the list was packed: entry i (below count) belongs to targetOf(i). The
    // lists keep their room; targets left with no entry go, their table entries kept for new
    // targets (a few dozen at most).
    template <class TargetOf>
    void rebuild(std::size_t count, TargetOf targetOf) {
        for (auto& [target, positions] : table_) positions.clear();
        for (std::size_t i = 0; i < count; ++i) listOf(targetOf(i)).push_back(i);
        for (auto it = table_.begin(); it != table_.end();) {
            if (!it->second.empty()) {
                ++it;
            } else if (spare_.size() < kSpareEntries) {
                spare_.push_back(table_.extract(it++));
            } else {
                it = table_.erase(it);
            }
        }
    }

private:
    static constexpr std::size_t kSpareEntries = 64;
    using Table = std::unordered_map<Target, std::vector<std::size_t>>;
    Table table_;
    std::vector<typename Table::node_type> spare_;
};

}  // namespace engine
