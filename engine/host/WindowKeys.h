// The window's key table, one for every host with a keyboard (the desktop window, the browser
// page): which keys are the phone's keys the game hears, which are keyboard play's, and what a
// play key does to the cursor cell. Keys are SDL key codes, passed as plain integers so that this
// header needs no SDL.
#pragma once

#include "engine/host/FocusRing.h"
#include "engine/host/KeyboardCursor.h"
#include "engine/runtime/Event.h"

namespace engine {

// Escape and Backspace are the phone's back key, the Menu key its menu key; KEY_NONE for any
// other key (nothing else reaches the game).
KeyCode phoneKeyFor(int sdlKey);
// F11, or Enter with Alt held: full screen and back.
bool isFullscreenKey(int sdlKey, bool altHeld);
// 1, 2, 3 (also on the keypad), Tab, the arrows, Enter and Space.
bool isPlayKey(int sdlKey);
// Does what a play key does to the focus ring on a layer's buttons: Tab (with Shift: back),
// the arrows move it; Enter and Space ask for the focused button to be pressed (`press`, not for
// a key held down). Answers true when the key acted.
bool applyFocusKey(FocusRing& ring, int sdlKey, bool shiftHeld, bool repeat, bool& press);
// Does what a play key (or Escape, which puts a held piece back) does to the cursor; `repeat`
// is a key held down, which only the arrows act on. Answers true when the cursor acted.
bool applyPlayKey(KeyboardCursor& cursor, int sdlKey, bool repeat);

}  // namespace engine
