// The window's key table over SDL's key codes.
#include "engine/host/WindowKeys.h"

#include <SDL.h>

namespace engine {

// WindowKeyboard::handle asks this only after hostKey has declined the key, so Escape with a piece
// held puts the piece back and does not arrive here as KEY_BACK.
KeyCode phoneKeyFor(int sdlKey) {
    switch (sdlKey) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK: return KeyCode::KEY_BACK;
        case SDLK_MENU:
        case SDLK_APPLICATION: return KeyCode::KEY_MENU;
        case SDLK_h: return KeyCode::KEY_H;
        default: return KeyCode::KEY_NONE;
    }
}

bool isFullscreenKey(int sdlKey, bool altHeld) {
    // Enter is a play key too, so hostKey tests this first; otherwise Alt+Enter would also drop a
    // piece or press a button.
    return sdlKey == SDLK_F11 || (altHeld && (sdlKey == SDLK_RETURN || sdlKey == SDLK_KP_ENTER));
}

// Escape is left out because hostKey claims it only while a piece is held.
bool isPlayKey(int sdlKey) {
    switch (sdlKey) {
        case SDLK_1:
        case SDLK_2:
        case SDLK_3:
        case SDLK_KP_1:
        case SDLK_KP_2:
        case SDLK_KP_3:
        case SDLK_TAB:
        case SDLK_UP:
        case SDLK_DOWN:
        case SDLK_LEFT:
        case SDLK_RIGHT:
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE: return true;
        default: return false;
    }
}

bool applyFocusKey(FocusRing& ring, int sdlKey, bool shiftHeld, bool repeat, bool& press) {
    press = false;
    switch (sdlKey) {
        case SDLK_TAB: return ring.move(shiftHeld ? -1 : 1);
        case SDLK_RIGHT:
        case SDLK_DOWN: return ring.move(1);
        case SDLK_LEFT:
        case SDLK_UP: return ring.move(-1);
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        // A held Enter gives false for both results, so one long press taps the button once.
        case SDLK_SPACE: press = !repeat && ring.active(); return press;
        default: return false;
    }
}

bool applyPlayKey(KeyboardCursor& cursor, int sdlKey, bool repeat) {
    bool acted = false;
    if (!repeat) {
        switch (sdlKey) {
            // The keys count from 1 and the cursor from 0: key 3 calls pick(2).
            case SDLK_1:
            case SDLK_KP_1: acted = cursor.pick(0); break;
            case SDLK_2:
            case SDLK_KP_2: acted = cursor.pick(1); break;
            case SDLK_3:
            case SDLK_KP_3: acted = cursor.pick(2); break;
            case SDLK_TAB: acted = cursor.pickNext(); break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
            case SDLK_SPACE: acted = cursor.drop(); break;
            case SDLK_ESCAPE: acted = cursor.putBack(); break;
            default: break;
        }
    }
    // Arrows stand outside the repeat test so that holding one keeps moving the cursor. No arrow
    // appears in the first switch, so no earlier result is overwritten.
    switch (sdlKey) {
        case SDLK_UP: acted = cursor.move(1, 0); break;
        case SDLK_DOWN: acted = cursor.move(-1, 0); break;
        case SDLK_LEFT: acted = cursor.move(0, -1); break;
        case SDLK_RIGHT: acted = cursor.move(0, 1); break;
        default: break;
    }
    return acted;
}

}  // namespace engine
