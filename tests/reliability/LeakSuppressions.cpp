// What LeakSanitizer is told to overlook in the reliability programs: only what a system library
// keeps for the life of the process. Unused when the build has no sanitizer.

// fontconfig parses its configuration once at FcInit and loses a few hundred bytes of it. The
// library is built without frame pointers, so with the default fast unwinding its allocations
// show only fontconfig frames and can be told apart by the library alone.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
