/*
 * Checks the translation from SDL scancodes to virtual key codes against a table of fixed pairs,
 * calling the mapping directly with no engine or window started.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_scancode.h>

#include "Platform/KTZKeyMap.h"

using namespace KTZ;

TEST(KeyMap, PhysicalKeysMapToTheirVirtualKeyCodes) {
    struct Case {
        // An SDL scancode names a key's physical position, so the expected codes do not depend on
        // the keyboard layout.
        int scancode;
        int vk;
    };
    // Several keys may share one code: left and right Shift both give 16, and Return and keypad
    // Enter both give 13, so the mapping cannot be inverted. Keypad digits stay apart from the top
    // row: keypad 9 gives 96 + 9 = 105, top-row 9 gives 57. An unknown scancode must give 0.
    const Case cases[] = {
        {SDL_SCANCODE_A, 65},           {SDL_SCANCODE_Z, 90},
        {SDL_SCANCODE_0, 48},           {SDL_SCANCODE_1, 49},
        {SDL_SCANCODE_9, 57},           {SDL_SCANCODE_F1, 112},
        {SDL_SCANCODE_F4, 115},         {SDL_SCANCODE_F12, 123},
        {SDL_SCANCODE_SPACE, 32},       {SDL_SCANCODE_RETURN, 13},
        {SDL_SCANCODE_KP_ENTER, 13},    {SDL_SCANCODE_ESCAPE, 27},
        {SDL_SCANCODE_TAB, 9},          {SDL_SCANCODE_BACKSPACE, 8},
        {SDL_SCANCODE_LSHIFT, 16},      {SDL_SCANCODE_RSHIFT, 16},
        {SDL_SCANCODE_LCTRL, 17},       {SDL_SCANCODE_RCTRL, 17},
        {SDL_SCANCODE_LALT, 18},        {SDL_SCANCODE_RALT, 18},
        {SDL_SCANCODE_LEFT, 37},        {SDL_SCANCODE_UP, 38},
        {SDL_SCANCODE_RIGHT, 39},       {SDL_SCANCODE_DOWN, 40},
        {SDL_SCANCODE_PAGEUP, 33},      {SDL_SCANCODE_PAGEDOWN, 34},
        {SDL_SCANCODE_END, 35},         {SDL_SCANCODE_HOME, 36},
        {SDL_SCANCODE_INSERT, 45},      {SDL_SCANCODE_DELETE, 46},
        {SDL_SCANCODE_KP_0, 96},        {SDL_SCANCODE_KP_5, 101},
        {SDL_SCANCODE_KP_9, 105},       {SDL_SCANCODE_KP_MULTIPLY, 106},
        {SDL_SCANCODE_KP_PLUS, 107},    {SDL_SCANCODE_KP_MINUS, 109},
        {SDL_SCANCODE_KP_PERIOD, 110},  {SDL_SCANCODE_KP_DIVIDE, 111},
        {SDL_SCANCODE_SEMICOLON, 186},  {SDL_SCANCODE_EQUALS, 187},
        {SDL_SCANCODE_COMMA, 188},      {SDL_SCANCODE_MINUS, 189},
        {SDL_SCANCODE_PERIOD, 190},     {SDL_SCANCODE_SLASH, 191},
        {SDL_SCANCODE_GRAVE, 192},      {SDL_SCANCODE_LEFTBRACKET, 219},
        {SDL_SCANCODE_BACKSLASH, 220},  {SDL_SCANCODE_RIGHTBRACKET, 221},
        {SDL_SCANCODE_APOSTROPHE, 222}, {SDL_SCANCODE_CAPSLOCK, 20},
        {SDL_SCANCODE_UNKNOWN, 0},
    };
    // EXPECT_EQ lets the loop continue after a mismatch, so one run lists every wrong key by
    // scancode.
    for (const Case& c : cases) EXPECT_EQ(VirtualKeyFromScancode(c.scancode), c.vk) << "scancode " << c.scancode;
}
