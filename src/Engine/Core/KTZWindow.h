// KTZWindow.h
// The one game window: its style, placement and client size, the windowed/fullscreen switch, and
// the message procedure that turns window messages into key and mouse state, focus changes,
// dropped files and the quit request.
#pragma once

#include <cstdint>

#include "Core/KTZBase.h"
#include "Platform/KTZPlatform.h"

namespace KTZ {

class Window : public IBase {
public:
    KTZ_RTTI(Window, IBase)

    // Registers nothing on this platform; creates the window captioned "Brakenfall" with the
    // current style at (10, 10), then sets the 1920 x 1080 client size and shows it. False (and
    // `open` cleared) when the window cannot be made.
    bool Create();
    // Client size; the outer size follows from the style.
    void SetSize(int newWidth, int newHeight);
    // Borderless over the whole display, or back to the stored position and client size.
    void SetFullscreen(bool on);
    // The window procedure: applies one message. Returns 0 for the messages it handles.
    int64_t WindowProc(const PlatformMessage& message);

    uint32_t style = WS_OVERLAPPEDWINDOW;
    int posX = 0, posY = 0;
    int width = 0, height = 0;
    int outerWidth = 0, outerHeight = 0;
    bool fullscreen = false;
    bool open = true;

private:
    void ComputeOuterSize();
};

} // namespace KTZ
