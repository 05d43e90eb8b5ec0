/*
 * Builds a temporary data root, makes it the working directory and installs the headless platform,
 * then lets a test start the engine and step it frame by frame. The end of the run happens once,
 * either in the frame loop or in the destructor, and a flag shared by the two keeps track of it.
 */
#include "common/EngineHarness.h"

#include "Core/KTZFactory.h"
#include "Game/GameRegistration.h"

namespace KTZTest {

EngineHarness::EngineHarness(std::optional<std::string> configText) {
    KTZ::DestroyAllSystems(); // whatever an earlier test left behind
    root.Write("data/Scenes/Default Scene.json",
               "{ \"name\": \"Default Scene\", \"spaces\": [ { \"name\": \"Main\", \"uid\": 4294967295, "
               "\"tag\": 0, \"components\": null, \"children\": null } ] }\n");
    if (configText) root.Write("GameData/engine.config", *configText);
    // The asset folders start-up imports, empty, as in a fresh checkout.
    for (const char* folder : {"data/Models", "data/Shaders", "data/Images", "data/Spine", "data/Audio", "data/Fonts",
                               "data/Prefabs", "EditorData"})
        std::filesystem::create_directories(root.Path() / folder);
    workDir_.emplace(root.Path());
    previousPlatform_ = KTZ::SetPlatform(&platform);
    KTZ::SetGameRegistration(&Game::RegisterGameTypes);
}

EngineHarness::~EngineHarness() {
    if (!ended_ && KTZ::FindSystem<KTZ::MainEngine>()) KTZ::GetSystem<KTZ::MainEngine>()->EndRun();
    // The systems go while the harness's platform is still installed and alive; only then does the
    // earlier platform come back.
    KTZ::DestroyAllSystems();
    KTZ::SetPlatform(previousPlatform_);
    workDir_.reset();
}

bool EngineHarness::Start() {
    if (!Engine()->Initialize()) return false;
    Engine()->BeginRun();
    return true;
}

bool EngineHarness::Frames(int count) {
    if (ended_) return false;
    for (int i = 0; i < count; ++i) {
        if (!Engine()->ShouldContinue()) {
            Engine()->EndRun();
            ended_ = true;
            return false;
        }
        Engine()->RunFrame();
    }
    // Checked again after the last frame, so a quit during Frames(1) ends the run and returns
    // false from that same call.
    if (Engine()->ShouldContinue()) return true;
    Engine()->EndRun(); // as the loop does once its check fails
    ended_ = true;
    return false;
}

} // namespace KTZTest
