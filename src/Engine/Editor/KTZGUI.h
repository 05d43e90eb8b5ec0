// KTZGUI.h
// The immediate-mode GUI: its context, its OpenGL 3 back-end, and the frame's start and draw.
#pragma once

#include <functional>
#include <string>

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

    // Tells the probe where the last widget was drawn, under `label` (see itemProbe).
    void Probe(const std::string& label) const;

    // When set, told the label and window rectangle of every widget the editor's menus and the
    // file dialog draw, so that a script can click them by label (GUI automation, tests).
    std::function<void(const std::string& label, float x0, float y0, float x1, float y1)> itemProbe;

    bool contextCreated = false;
    bool rendererReady = false;
    bool frameOpen = false;
};

} // namespace KTZ
