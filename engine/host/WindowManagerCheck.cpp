// The window manager check: a manager that follows the desktop's window-manager conventions
// names its own window in the root window's _NET_SUPPORTING_WM_CHECK. X11's functions are looked
// up in the library SDL has loaded, so nothing links X11 itself.
#include "engine/host/WindowManagerCheck.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace engine {

bool windowManagerRuns(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    void* x11 = SDL_LoadObject("libX11.so.6");
    if (!x11) return true;
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    const auto intern = reinterpret_cast<InternAtom>(SDL_LoadFunction(x11, "XInternAtom"));
    const auto get = reinterpret_cast<GetProperty>(SDL_LoadFunction(x11, "XGetWindowProperty"));
    const auto release = reinterpret_cast<Free>(SDL_LoadFunction(x11, "XFree"));
    bool found = true;
    if (intern && get && release) {
        Display* display = info.info.x11.display;
        const Atom check = intern(display, "_NET_SUPPORTING_WM_CHECK", True);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* value = nullptr;
        found = check != 0 &&
                get(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType, &type, &format, &count,
                    &after, &value) == Success &&
                count > 0;
        if (value) release(value);
    }
    SDL_UnloadObject(x11);
    return found;
#else
    (void)window;
    return true;
#endif
}

}  // namespace engine
