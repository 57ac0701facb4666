// Handing memory the process has freed back to the system.
#pragma once

namespace engine {

// Returns the free pages the C library keeps in its heaps to the system (glibc's malloc_trim), so
// that what a screen let go of (its pictures, the driver's copies of them) stops counting as the
// process's memory. A few milliseconds at most; meant for moments such as a change of screen.
// Nothing where the C library has no such call.
void giveFreedMemoryBack();

}  // namespace engine
