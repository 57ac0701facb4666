// Whether a window manager looks after the desktop window, which full screen needs on X11: there
// the window asks the manager, and with none running nothing changes on the screen while SDL
// takes the window for screen-sized from then on.
#pragma once

struct SDL_Window;

namespace engine {

// False only on X11 with no window manager announced on the root window; true elsewhere (and
// when the answer cannot be found out).
bool windowManagerRuns(SDL_Window* window);

}  // namespace engine
