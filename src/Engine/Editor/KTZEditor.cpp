#include "Editor/KTZEditor.h"

#include "Core/KTZAssert.h"
#include "Core/KTZDontDestroyOnLoad.h"
#include "Core/KTZScene.h"
#include "Core/KTZSystems.h"

namespace KTZ {

// Menus, panels and tools are drawn here once the editor shell exists.
void Editor::Update() {}

bool Editor::LoadScene(const std::string& path) {
    GetSystem<DontDestroyOnLoad>()->ForgetSpawnPoints();
    Scene::Prepared prepared;
    std::string error;
    if (!GetSystem<Scene>()->PrepareFile(path, prepared, error)) {
        KTZ_REPORT_ERROR(true, "%s; the current scene keeps running", error.c_str());
        return false;
    }
    GetSystem<Scene>()->Commit(prepared);
    return true;
}

void Editor::LoadScene(Scene::Prepared& prepared) {
    GetSystem<DontDestroyOnLoad>()->ForgetSpawnPoints();
    GetSystem<Scene>()->Commit(prepared);
}

void Editor::AfterSceneLoad() {}

} // namespace KTZ
