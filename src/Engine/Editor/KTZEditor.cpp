#include "Editor/KTZEditor.h"

#include "Core/KTZAssert.h"
#include "Core/KTZDontDestroyOnLoad.h"
#include "Core/KTZJsonFile.h"
#include "Core/KTZScene.h"
#include "Core/KTZSystems.h"

namespace KTZ {

// Menus, panels and tools are drawn here once the editor shell exists.
void Editor::Update() {}

bool Editor::LoadScene(const std::string& path) {
    GetSystem<DontDestroyOnLoad>()->ForgetSpawnPoints();
    json document;
    std::string error;
    if (!ReadJsonFile(path, document, error)) {
        KTZ_REPORT_ERROR(true, "%s; the current scene keeps running", error.c_str());
        return false;
    }
    if (!GetSystem<Scene>()->ReplaceFromJson(document, path, error)) {
        KTZ_REPORT_ERROR(true, "%s; the current scene keeps running", error.c_str());
        return false;
    }
    return true;
}

void Editor::AfterSceneLoad() {}

} // namespace KTZ
