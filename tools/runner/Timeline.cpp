// The ordered record of a script run between two reports.
#include "tools/runner/Timeline.h"

#include <cstdio>
#include <utility>

namespace runner {

void Timeline::setKept(bool kept) {
    kept_ = kept;
    if (!kept) entries_.clear();
}

void Timeline::record(double time, const char* kind, std::string text) {
    if (echo_) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%.3f", time);
        *echo_ << stamp << ' ' << kind << ' ' << text << '\n';
    }
    // The text is moved from here, so the echo above has to write it first.
    if (kept_) entries_.push_back(Entry{time, kind, std::move(text)});
}

std::vector<Timeline::Entry> Timeline::take() {
    std::vector<Entry> out;
    // Swapping hands the entries over without copying them and leaves entries_ empty for the next
    // take.
    out.swap(entries_);
    return out;
}

}  // namespace runner
