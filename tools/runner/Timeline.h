// What happened, in the order it happened, with its virtual time: debug-log and system-log
// lines, audio calls and calls that reached the Java side, interleaved. Kept only while asked to (script runs), and
// only until the next take, so a long run holds nothing; a run may also have each entry written
// out as it comes (one line: time, kind, text), which keeps nothing either.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace runner {

class Timeline {
public:
    struct Entry {
        double time;       // virtual seconds since the run began
        const char* kind;  // "log", "system", "audio" or "java"
        std::string text;
    };

    // Off (the default) records nothing and forgets what was kept.
    void setKept(bool kept);
    bool kept() const { return kept_; }
    // Every entry from now on also written to `out` (null: none); `out` must outlive the timeline.
    void echoTo(std::ostream* out) { echo_ = out; }
    // Whether an entry would go anywhere: callers make no entry text when it would not.
    bool wanted() const { return kept_ || echo_ != nullptr; }
    void record(double time, const char* kind, std::string text);
    // The entries since the last take, and forgets them.
    std::vector<Entry> take();

private:
    bool kept_ = false;
    std::ostream* echo_ = nullptr;
    std::vector<Entry> entries_;
};

}  // namespace runner
