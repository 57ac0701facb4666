// Reading /proc/PID/status and /proc/PID/smaps of another process.
#include "bench/memory/ProcessMemory.h"

#include <fstream>
#include <sstream>
#include <string>

namespace membench {

namespace {

// Takes the number after the first line that starts with the field's name, colon included. The
// kernel gives it in kB and stod stops at the unit, so "VmRSS: 204800 kB" yields 200.
double statusFieldMb(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(field.size())) / 1024.0;
    }
    // Reached when the file did not open or has no such field, as for a process that has exited
    // but is not yet waited for.
    return -1;
}

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// A mapping's header line: "start-end perms offset dev inode [path]".
bool isMappingHeader(const std::string& line, std::string& path) {
    std::istringstream words(line);
    std::string range, perms, offset, device, inode;
    if (!(words >> range >> perms >> offset >> device >> inode)) return false;
    // Lines such as "Rss: 12 kB" are too short to get here, but a VmFlags line can have five words
    // or more; its first word has no dash.
    if (range.find('-') == std::string::npos) return false;
    // The caller reuses this string, and getline leaves it untouched when a header ends after the
    // inode, so an unnamed mapping would otherwise keep the previous path.
    path.clear();
    std::getline(words >> std::ws, path);
    return true;
}

enum class MappingKind { Graphics, Jvm, Ours, Library, Anonymous, Shared };

// The first match wins, so the order matters: a libGL under /jvm/ counts as Jvm, not Graphics.
// Bracketed names such as [heap] count as anonymous.
MappingKind kindOfMapping(const std::string& path) {
    if (path.empty() || path[0] == '[') return MappingKind::Anonymous;
    if (contains(path, "/SYSV") || contains(path, "/dev/shm/") || contains(path, "memfd:")) return MappingKind::Shared;
    if (contains(path, "libblockpuzzle")) return MappingKind::Ours;
    if (contains(path, "/jvm/") || contains(path, ".jsa")) return MappingKind::Jvm;
    if (contains(path, "/dri/") || contains(path, "libLLVM") || contains(path, "libGL") || contains(path, "libEGL") ||
        contains(path, "libglapi") || contains(path, "libgallium") || contains(path, "libdrm") ||
        contains(path, "mesa")) {
        return MappingKind::Graphics;
    }
    return MappingKind::Library;
}

}  // namespace

double residentMb(pid_t pid) { return statusFieldMb(pid, "VmRSS:"); }

// The kernel keeps this high-water mark itself, so one reading covers peaks between samples.
double peakResidentMb(pid_t pid) { return statusFieldMb(pid, "VmHWM:"); }

ResidentParts residentParts(pid_t pid) {
    ResidentParts parts;
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
    std::string line, path;
    // Holds from one header to the next, since the Rss line does not name its mapping.
    MappingKind kind = MappingKind::Anonymous;
    while (std::getline(in, line)) {
        if (isMappingHeader(line, path)) {
            kind = kindOfMapping(path);
            continue;
        }
        if (line.rfind("Rss:", 0) != 0) continue;
        const double mb = std::stod(line.substr(4)) / 1024.0;
        switch (kind) {
            case MappingKind::Graphics: parts.graphicsMb += mb; break;
            case MappingKind::Jvm: parts.jvmMb += mb; break;
            case MappingKind::Ours: parts.oursMb += mb; break;
            case MappingKind::Library: parts.librariesMb += mb; break;
            case MappingKind::Anonymous: parts.anonymousMb += mb; break;
            case MappingKind::Shared: parts.sharedMb += mb; break;
        }
    }
    return parts;
}

}  // namespace membench
