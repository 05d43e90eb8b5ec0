// A prefab file: read, placed in a space, created and initialised, then destroyed again.
#include "FuzzSupport.h"

#include "Core/KTZArchetype.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZJsonRead.h"
#include "Core/KTZScene.h"
#include "Core/KTZSpace.h"
#include "Core/KTZSystems.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KTZFuzz::StartEngine();
    const std::string path = KTZFuzz::WriteInput("prefab.arch", data, size);
    KTZ::Scene* scene = KTZ::GetSystem<KTZ::Scene>();
    KTZ::Space* space = scene->FindSpace("Fuzz");
    if (!space) space = scene->AddSpace("Fuzz");
    KTZ::Archetype archetype;
    std::string error;
    if (!archetype.ReadFile(path, error)) {
        KTZFuzz::ExpectNamesInput(error, "prefab error");
        return 0;
    }
    if (KTZ::GameObject* object = KTZ::InstantiatePrefab(archetype, space, "Fuzzed")) {
        // What its components find wrong on creation is told naming the prefab, as a scene load does.
        KTZ::JsonWarningScope warnings;
        object->OnCreate();
        object->Initialize();
        warnings.ReportFor(path);
        space->Destroy(object);
    }
    space->FlushDestroyed();
    return 0;
}
