// KTZGfxSystem.h
// The graphics system: the OpenGL 3.3 context on the game window, the frame pass, the debug-line
// buffer and vertical synchronisation.
#pragma once

#include "Core/KTZBase.h"

namespace KTZ {

class Graphics : public IBase {
public:
    KTZ_RTTI(Graphics, IBase)

    ~Graphics() override;

    // Creates the context (InitializeOpenGL) and the frame's GPU state; false with "OpenGL Failed
    // to initialize" reported when no context can be had. On a platform that never draws (tests,
    // benchmarks) it succeeds without GL and every GL step is skipped.
    virtual bool Initialize();
    bool InitializeOpenGL();
    // One frame: clears and draws the cameras' views.
    void Render();
    void ClearDebugLines();
    void SwapBuffers();
    // Switches vertical synchronisation on once and remembers it.
    void EnableVSync();

    bool glReady = false;   // a context is current and the GL functions are loaded
    bool vsyncOn = false;
    float clearColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace KTZ
