// KTZKeyMap.h
// Physical keys (SDL scancodes, independent of the keyboard layout) to the virtual-key codes the
// engine stores. Shift and Ctrl map to 16 and 17 from either side; Alt to 18, which the window
// procedure files under 10.
#pragma once

#include <cstdint>

namespace KTZ {

// The virtual-key code of a scancode, 0 for keys the engine has no code for.
uint8_t VirtualKeyFromScancode(int scancode);

} // namespace KTZ
