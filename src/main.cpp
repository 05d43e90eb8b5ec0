// Program entry: one instance, start-up, the frame loop, teardown. Always exits with 0 unless a
// report box was answered with Abort.
#include "Core/KTZFactory.h"
#include "Core/KTZMainEngine.h"
#include "Core/KTZSystems.h"
#include "Game/GameRegistration.h"
#include "Platform/KTZFiles.h"
#include "Platform/KTZPlatform.h"

#include <string>

int main(int /*argc*/, char** /*argv*/) {
    // A console window has nothing to hide here. Another running game owns the lock: leave quietly.
    if (!KTZ::AcquireSingleInstanceLock("Brakenfall")) return 0;

    KTZ::EnterDataRoot(KTZ::ExecutableDirectory());

    std::unique_ptr<KTZ::IPlatform> platform = KTZ::CreateSdlPlatform();
    KTZ::SetPlatform(platform.get());
    KTZ::SetGameRegistration(&Game::RegisterGameTypes);

    if (KTZ::GetSystem<KTZ::MainEngine>()->Initialize()) KTZ::GetSystem<KTZ::MainEngine>()->Run();

    KTZ::DestroyAllSystems();
    KTZ::SetPlatform(nullptr);
    platform.reset();
    return 0;
}
