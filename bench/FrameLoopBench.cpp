// The idle frame loop on the real platform: the engine's own frame (messages, input, GUI frame,
// render, swap) paced to 60 per second. "Time" per iteration is one frame of wall time; "CPU" is
// the process's CPU time for it, so CPU / Time is the share of a core the idle game uses.
#include <benchmark/benchmark.h>

#include "Core/KTZFactory.h"
#include "Core/KTZFrc.h"
#include "Core/KTZMainEngine.h"
#include "Core/KTZSystems.h"
#include "Game/GameRegistration.h"
#include "Platform/KTZFiles.h"
#include "Platform/KTZPlatform.h"

#include <cstdlib>
#include <memory>

namespace {

void BM_IdleFrameLoop(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    KTZ::EnterDataRoot(KTZ::ExecutableDirectory());
    std::unique_ptr<KTZ::IPlatform> platform = KTZ::CreateSdlPlatform();
    KTZ::SetPlatform(platform.get());
    KTZ::SetGameRegistration(&Game::RegisterGameTypes);
    KTZ::MainEngine* engine = KTZ::GetSystem<KTZ::MainEngine>();
    if (!engine->Initialize()) {
        state.SkipWithError("start-up failed (no window or no GL)");
    } else {
        engine->BeginRun();
        for (int warm = 0; warm < 30; ++warm) engine->RunFrame();
        int frames = 0;
        for (auto _ : state) {
            engine->RunFrame();
            ++frames;
        }
        state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
        engine->EndRun();
    }
    KTZ::DestroyAllSystems();
    KTZ::SetPlatform(nullptr);
}
BENCHMARK(BM_IdleFrameLoop)->Iterations(600)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
