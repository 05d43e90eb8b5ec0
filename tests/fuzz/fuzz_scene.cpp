// A scene file: read, created, initialised, then one frame of the running game over it.
#include "FuzzSupport.h"

#include "Core/KTZMainEngine.h"
#include "Core/KTZScene.h"
#include "Core/KTZSystems.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KTZFuzz::StartEngine();
    const std::string path = KTZFuzz::WriteInput("scene.json", data, size);
    KTZ::MainEngine* engine = KTZ::GetSystem<KTZ::MainEngine>();
    engine->changeScene = false; // a script may ask for another scene; that file is not the input
    if (KTZ::GetSystem<KTZ::Scene>()->LoadFile(path, true)) engine->RunFrame();
    return 0;
}
