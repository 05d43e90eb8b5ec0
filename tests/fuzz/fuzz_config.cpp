// An engine.config file as start-up and the graphics system read it.
#include "FuzzSupport.h"

#include "Core/KTZMainEngine.h"
#include "Core/KTZSystems.h"
#include "Graphics/KTZGfxSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KTZFuzz::StartEngine();
    KTZ::MainEngine* engine = KTZ::GetSystem<KTZ::MainEngine>();
    engine->configPath = KTZFuzz::WriteInput("engine.config", data, size);
    engine->config = KTZ::json();
    engine->ReadConfiguration();
    KTZ::GetSystem<KTZ::Graphics>()->ReadConfiguration();
    return 0;
}
