// What another process holds resident, read from /proc: its resident and peak sizes, and the
// resident memory of its mappings grouped by what they are (graphics stack, JVM, our library,
// other libraries, anonymous memory, shared memory).
#pragma once

#include <sys/types.h>

namespace membench {

struct ResidentParts {
    double graphicsMb = 0;   // Mesa's drivers, LLVM and the GL libraries
    double jvmMb = 0;        // the JVM's library, class archives and modules
    double oursMb = 0;       // libblockpuzzle.so's own pages
    double librariesMb = 0;  // every other mapped file (SDL, codecs, the C++ runtime, ...)
    double anonymousMb = 0;  // heaps: ours, the JVM's, Mesa's textures and buffers, stacks
    double sharedMb = 0;     // shared memory (the X server's image of the window)
};

// The resident size (VmRSS) or the peak (VmHWM) in MB; negative when the process is gone.
double residentMb(pid_t pid);
double peakResidentMb(pid_t pid);

// The resident memory of the process's mappings by kind; all zero when it cannot be read.
ResidentParts residentParts(pid_t pid);

}  // namespace membench
