/*
 * Carries named objects from one scene to the next through prefab files. KeepObject collects the
 * names, SaveKeptObjects writes the matching objects while the old scene still exists, and
 * RestoreKeptObjects builds them again in the new one. The new scene's spawn points must be
 * registered before the restore, because a name is skipped when the requested point is missing.
 * Game-specific steps go through hooks, each tested before it is called.
 */
#include "Core/KTZDontDestroyOnLoad.h"

#include <algorithm>
#include <filesystem>

#include "Core/KTZArchetype.h"
#include "Core/KTZAssert.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZScene.h"
#include "Core/KTZSpace.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"
#include "Platform/KTZFiles.h"
#include "Resources/KTZResourceManager.h"

namespace KTZ {

namespace {
constexpr const char* kKeptFolder = "GameData/Objects/";
constexpr int kPlayerTag = 1;
constexpr float kWalkInDistance = 100.0f;

// Where the walk-in starts, seen from the spawn point, by the first letter of its direction.
bool WalkInOffset(char letter, KTVec3& offset) {
    switch (letter) {
        case 'U': offset = KTVec3(0.0f, kWalkInDistance, 0.0f); return true;
        case 'D': offset = KTVec3(0.0f, -kWalkInDistance, 0.0f); return true;
        case 'L': offset = KTVec3(-kWalkInDistance, 0.0f, 0.0f); return true;
        case 'R': offset = KTVec3(kWalkInDistance, 0.0f, 0.0f); return true;
        // Any other letter, including the 0 of a missing direction, means no walk-in.
        default: return false;
    }
}
} // namespace

void DontDestroyOnLoad::KeepObject(const std::string& objectName) {
    if (std::find(keptNames.begin(), keptNames.end(), objectName) == keptNames.end()) keptNames.push_back(objectName);
}

void DontDestroyOnLoad::RegisterSpawnPoint(int id, GameObject* object) { spawnPoints[id] = object; }

void DontDestroyOnLoad::SaveKeptObjects() {
    if (keptNames.empty()) return;
    Scene* scene = GetSystem<Scene>();
    for (Space* space : scene->spaces) {
        for (GameObject* object : space->children) {
            if (std::find(keptNames.begin(), keptNames.end(), object->name) == keptNames.end()) continue;
            json document;
            object->ToJson(document);
            // The file name comes from the object's name alone, so two objects sharing a kept name
            // write to the same file, the later one replacing the earlier.
            const std::string path = kKeptFolder + object->name + ".arch";
            std::error_code ec;
            std::filesystem::create_directories(kKeptFolder, ec);
            std::string error;
            if (!WriteTextFileAtomic(path, document.dump(4), &error))
                KTZ_REPORT_ERROR(true, "%s: the kept object could not be saved (%s)", path.c_str(), error.c_str());
        }
    }
}

void DontDestroyOnLoad::RestoreKeptObjects(int spawnPointId) {
    spawnPoints.erase(0); // spawn id 0 never names a spawn point
    currentSpawnId = spawnPointId;
    Scene* scene = GetSystem<Scene>();
    for (const std::string& keptName : keptNames) {
        // An object already in the scene wins, unless it is tagged as the player.
        if (GameObject* own = scene->FindObjectByName(keptName)) {
            if (own->tag != kPlayerTag) continue; // the scene's own object is used
            // Called before Destroy, so the hook still gets a live object.
            if (hooks.markReplaced) hooks.markReplaced(own);
            if (own->space) own->space->Destroy(own);
        }
        auto spawn = spawnPoints.find(currentSpawnId);
        if (spawn == spawnPoints.end() || !spawn->second) continue; // no spawn point: no player
        GameObject* spawnPoint = spawn->second;

        TResource<Archetype>* prefab = GetSystem<ResourceManager>()->GetResource<Archetype>(keptName + ".arch");
        Archetype* archetype = prefab ? prefab->Get() : nullptr;
        // A missing resource or one without an object skips this name.
        if (!archetype || !archetype->HoldsObject()) continue;

        // A player goes straight into the player's space (it is not registered anywhere yet, so
        // this is the same as moving it there after reading).
        Space* target = scene->GetFirstSpace();
        const json& document = archetype->document;
        auto tag = document.find("tag");
        // Checking for an integer first keeps a text tag from making get throw.
        const bool isPlayer = tag != document.end() && tag->is_number_integer() && tag->get<int>() == kPlayerTag;
        if (isPlayer)
            if (Space* pimlet = scene->FindSpace("Pimlet")) target = pimlet;
        if (!target) continue;
        GameObject* object = InstantiatePrefab(*archetype, target, "PlaceHolder");
        if (!object) continue;
        // Both stages run before the placement below, so the spawn position overrides any local
        // position they set.
        object->OnCreate();
        object->Initialize();

        auto* transform = object->GetComp<TransformComp>();
        auto* spawnTransform = spawnPoint->GetComp<TransformComp>();
        if (!transform || !spawnTransform) continue;
        const KTVec3 at = spawnTransform->local.position;
        transform->local.position = at;
        KTVec3 offset;
        const char letter = hooks.spawnDirection ? hooks.spawnDirection(spawnPoint) : 0;
        // An object that is no player, or whose spawn point gives no direction, stays at the spawn
        // point.
        if (object->tag != kPlayerTag || !WalkInOffset(letter, offset)) continue;
        // With the spawn point at (300, 50) and letter 'L', the offset is (-100, 0), so the start
        // is (200, 50) and the goal (300, 50).
        const KTVec3 start(at.x + offset.x, at.y + offset.y, 0.0f);
        const KTVec3 goal(at.x, at.y, 0.0f);
        // The player appears behind the spawn point and walks through it.
        transform->world.position.x = transform->local.position.x = start.x;
        // Only x and y are shifted; the local z stays that of the spawn point.
        transform->world.position.y = transform->local.position.y = start.y;
        if (hooks.walkIn) hooks.walkIn(object, start, goal);
    }
}

} // namespace KTZ
