// KTZKeyCodes.h
// The virtual-key codes the engine stores in Input's key table, and the button masks of a pad
// record. The numbers are the ones scene files, scripts and tests have always used; the names only
// make them readable. Letters and digits are their ASCII codes ('A' to 'Z', '0' to '9').
#pragma once

#include <cstdint>

namespace KTZ {

enum KeyCode : int {
    kKeyBackspace = 8,
    kKeyTab = 9,
    kKeyAlt = 10, // where the window procedure files Alt (the platform reports it as 18)
    kKeyEnter = 13,
    kKeyShift = 16,
    kKeyCtrl = 17,
    kKeyAltPlatform = 18, // Alt as the key map reports it, before the window procedure refiles it
    kKeyCapsLock = 20,
    kKeyEscape = 27,
    kKeySpace = 32,
    kKeyPageUp = 33,
    kKeyPageDown = 34,
    kKeyEnd = 35,
    kKeyHome = 36,
    kKeyLeft = 37,
    kKeyUp = 38,
    kKeyRight = 39,
    kKeyDown = 40,
    kKeyInsert = 45,
    kKeyDelete = 46,
    kKeyNumpad0 = 96, // keypad digits are kKeyNumpad0 + n
    kKeyNumpadMultiply = 106,
    kKeyNumpadAdd = 107,
    kKeyNumpadSubtract = 109,
    kKeyNumpadDecimal = 110,
    kKeyNumpadDivide = 111,
    kKeyF1 = 112, // F1 to F12 are kKeyF1 + n
    kKeyF4 = 115,
    kKeyF5 = 116,
    kKeyF12 = 123,
    kKeySemicolon = 186,
    kKeyEquals = 187,
    kKeyComma = 188,
    kKeyMinus = 189,
    kKeyPeriod = 190,
    kKeySlash = 191,
    kKeyGrave = 192,
    kKeyLeftBracket = 219,
    kKeyBackslash = 220,
    kKeyRightBracket = 221,
    kKeyApostrophe = 222,
};

// Bits of a pad record's `wButtons`.
enum PadButton : uint32_t {
    kPadDpadUp = 0x0001,
    kPadDpadDown = 0x0002,
    kPadDpadLeft = 0x0004,
    kPadDpadRight = 0x0008,
    kPadStart = 0x0010,
    kPadBack = 0x0020,
    kPadLeftThumb = 0x0040,
    kPadRightThumb = 0x0080,
    kPadLeftShoulder = 0x0100,
    kPadRightShoulder = 0x0200,
    kPadA = 0x1000,
    kPadB = 0x2000,
    kPadX = 0x4000,
    kPadY = 0x8000,
};

} // namespace KTZ
