// KTZGUI.h
// The immediate-mode GUI: its context, its OpenGL 3 back-end, and the frame's start and draw.
#pragma once

#include "Core/KTZBase.h"

namespace KTZ {

class GUI : public IBase {
public:
    KTZ_RTTI(GUI, IBase)

    ~GUI() override;

    // Creates the context and the key map; the OpenGL 3 back-end when a context is current.
    void Initialize();
    // Begins the GUI frame (the input feed has run just before).
    void NewFrame();
    // Ends the frame and draws its lists.
    void Render();

    bool contextCreated = false;
    bool rendererReady = false;
    bool frameOpen = false;
};

} // namespace KTZ
