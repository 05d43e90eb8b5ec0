/*
 * Translates physical key positions to the engine's byte-sized key codes, with no state and no
 * look at the active layout or Num Lock. Runs of consecutive scancodes are handled by offset
 * arithmetic, and the remaining keys by a switch.
 */
#include "Platform/KTZKeyMap.h"

#include <SDL2/SDL_scancode.h>

#include "Platform/KTZKeyCodes.h"

namespace KTZ {

// Takes a plain int, so callers need no SDL header; values outside the known keys fall through to
// 0. The largest code returned is 222, so every result fits the byte.
uint8_t VirtualKeyFromScancode(int sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return uint8_t('A' + (sc - SDL_SCANCODE_A));
    // SDL orders the digit row 1..9 then 0.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return uint8_t('1' + (sc - SDL_SCANCODE_1));
    // SDL places 0 after 9, so the offset from '1' would give ':' instead.
    if (sc == SDL_SCANCODE_0) return '0';
    // F5 is four past F1 and gives 112 + 4 = 116, which is kKeyF5. This relies on both numberings
    // being consecutive from F1 to F12.
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return uint8_t(kKeyF1 + (sc - SDL_SCANCODE_F1));
    // The keypad also runs 1 to 9 and then 0, hence the + 1 here and the separate case below:
    // keypad 7 gives 96 + 1 + 6 = 103.
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return uint8_t(kKeyNumpad0 + 1 + (sc - SDL_SCANCODE_KP_1));
    switch (sc) {
        case SDL_SCANCODE_KP_0: return kKeyNumpad0;
        case SDL_SCANCODE_SPACE: return kKeySpace;
        case SDL_SCANCODE_RETURN:
        // Both Enter keys share one code, so later code cannot tell them apart.
        case SDL_SCANCODE_KP_ENTER: return kKeyEnter;
        case SDL_SCANCODE_ESCAPE: return kKeyEscape;
        case SDL_SCANCODE_TAB: return kKeyTab;
        case SDL_SCANCODE_BACKSPACE: return kKeyBackspace;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT: return kKeyShift;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL: return kKeyCtrl;
        case SDL_SCANCODE_LALT:
        // Returns 18, not the 10 that the key table uses; the window procedure makes that change.
        case SDL_SCANCODE_RALT: return kKeyAltPlatform;
        case SDL_SCANCODE_LEFT: return kKeyLeft;
        case SDL_SCANCODE_UP: return kKeyUp;
        case SDL_SCANCODE_RIGHT: return kKeyRight;
        case SDL_SCANCODE_DOWN: return kKeyDown;
        case SDL_SCANCODE_PAGEUP: return kKeyPageUp;
        case SDL_SCANCODE_PAGEDOWN: return kKeyPageDown;
        case SDL_SCANCODE_END: return kKeyEnd;
        case SDL_SCANCODE_HOME: return kKeyHome;
        case SDL_SCANCODE_INSERT: return kKeyInsert;
        case SDL_SCANCODE_DELETE: return kKeyDelete;
        case SDL_SCANCODE_KP_MULTIPLY: return kKeyNumpadMultiply;
        case SDL_SCANCODE_KP_PLUS: return kKeyNumpadAdd;
        case SDL_SCANCODE_KP_MINUS: return kKeyNumpadSubtract;
        case SDL_SCANCODE_KP_PERIOD: return kKeyNumpadDecimal;
        case SDL_SCANCODE_KP_DIVIDE: return kKeyNumpadDivide;
        case SDL_SCANCODE_SEMICOLON: return kKeySemicolon;
        case SDL_SCANCODE_EQUALS: return kKeyEquals;
        case SDL_SCANCODE_COMMA: return kKeyComma;
        case SDL_SCANCODE_MINUS: return kKeyMinus;
        case SDL_SCANCODE_PERIOD: return kKeyPeriod;
        case SDL_SCANCODE_SLASH: return kKeySlash;
        case SDL_SCANCODE_GRAVE: return kKeyGrave;
        case SDL_SCANCODE_LEFTBRACKET: return kKeyLeftBracket;
        case SDL_SCANCODE_BACKSLASH: return kKeyBackslash;
        case SDL_SCANCODE_RIGHTBRACKET: return kKeyRightBracket;
        case SDL_SCANCODE_APOSTROPHE: return kKeyApostrophe;
        case SDL_SCANCODE_CAPSLOCK: return kKeyCapsLock;
        default: return 0;
    }
}

} // namespace KTZ
