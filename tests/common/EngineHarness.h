// EngineHarness.h
// MainEngine driven frame by frame on the headless platform: scripted window messages and pad
// records, a clock that moves only when told (or when the frame limiter waits on it), reports
// trapped, a temporary data root as working directory. Every system is torn down at the end, so
// each test starts from a fresh engine.
#pragma once

#include <optional>
#include <string>

#include "Core/KTZMainEngine.h"
#include "Core/KTZSystems.h"
#include "Platform/KTZPlatformHeadless.h"
#include "common/ReportTrap.h"
#include "common/TempDir.h"

namespace KTZTest {

class EngineHarness {
public:
    // A data root with an empty editor start scene and, when given, this engine.config text.
    explicit EngineHarness(std::optional<std::string> configText = std::nullopt);
    ~EngineHarness();
    EngineHarness(const EngineHarness&) = delete;
    EngineHarness& operator=(const EngineHarness&) = delete;

    // Initialize, then the set-up before the first frame. False when start-up failed.
    bool Start();
    // Runs up to `count` frames, stopping when the loop check ends the loop. Returns whether the
    // loop would go on.
    bool Frames(int count = 1);
    // Holds a key down / lets it go, as the window would report it.
    void KeyDown(uint8_t code) { platform.PushMessage(KTZ::WM_KEYDOWN, code); }
    void KeyUp(uint8_t code) { platform.PushMessage(KTZ::WM_KEYUP, code); }

    KTZ::MainEngine* Engine() const { return KTZ::GetSystem<KTZ::MainEngine>(); }

    TempDir root;
    KTZ::HeadlessPlatform platform;
    ReportTrap reports;

private:
    std::optional<ScopedWorkDir> workDir_;
    KTZ::IPlatform* previousPlatform_ = nullptr;
    bool ended_ = false;
};

} // namespace KTZTest
