// KTZFrc.h
// Frame-rate controller: measures each frame on the performance counter, holds the rate at the
// target (60 per second) and publishes the frame's delta time that every timer reads.
#pragma once

#include "Core/KTZBase.h"

namespace KTZ {

class FRC : public IBase {
public:
    KTZ_RTTI(FRC, IBase)

    virtual bool Initialize();
    // Combined form: ends the previous frame (from the second call on) and starts the next.
    virtual void Update();
    void Reset();
    void StartFrame();
    // Waits until the frame has lasted at least targetFrameTime (when frameLimit is set), then
    // measures deltaTime; a stall longer than about 1/12 s counts as one normal frame.
    void EndFrame();

    // The performance counter in seconds, computed so that large counter values keep precision.
    static double Now();

    bool frameLimit = true;
    double targetFps = 60.0;
    double currentFps = 60.0;
    double deltaTime = 1.0 / 60.0;
    int frameCount = 0;
    double targetFrameTime = 1.0 / 60.0;
    double frameStart = 0.0;
    double frameEnd = 0.0;
};

} // namespace KTZ
