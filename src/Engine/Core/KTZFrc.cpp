#include "Core/KTZFrc.h"

#include "Platform/KTZPlatform.h"

namespace KTZ {

namespace {
constexpr double kLongFrame = double(0.0833335f);   // 0.08333349...
constexpr double kNormalFrame = double(0.0166667f); // 0.016666699...
// The wait sleeps until this much is left and spins (yielding) for the rest: the sleep
// overshoots by far less than this, so pacing stays exact
// without burning a core.
constexpr double kSpinMargin = 0.0008;
} // namespace

double FRC::Now() {
    IPlatform& platform = GetPlatform();
    uint64_t counter = platform.GetPerformanceCounter();
    uint64_t frequency = platform.GetPerformanceFrequency();
    if (frequency == 0) return 0.0;
    return double(counter / frequency) + double(counter % frequency) / double(frequency);
}

bool FRC::Initialize() {
    frameCount = 0;
    targetFps = currentFps = 60.0;
    deltaTime = targetFrameTime = 1.0 / 60.0;
    return true;
}

void FRC::Reset() {
    frameCount = 0;
    currentFps = targetFps;
    deltaTime = targetFrameTime = 1.0 / targetFps;
}

void FRC::StartFrame() { frameStart = Now(); }

void FRC::EndFrame() {
    IPlatform& platform = GetPlatform();
    for (;;) {
        double now = Now();
        frameEnd = now;
        deltaTime = frameEnd - frameStart;
        if (!frameLimit || deltaTime >= targetFrameTime) break;
        double left = targetFrameTime - deltaTime;
        platform.Sleep(left > kSpinMargin ? left - kSpinMargin : 0.0);
    }
    if (deltaTime > kLongFrame) deltaTime = kNormalFrame;
    frameCount += 1;
    currentFps = 1.0 / deltaTime;
}

void FRC::Update() {
    if (frameCount != 0)
        EndFrame();
    else
        frameCount = 1;
    StartFrame();
}

} // namespace KTZ
