// KTZDontDestroyOnLoad.h
// Objects kept across scene changes (the player): written to their prefab files under
// "GameData/Objects" before a change and re-created at the new scene's spawn point afterwards,
// walking in from behind it. Spawn points are registered by the scene's spawner scripts.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Core/KTZBase.h"
#include "Math/KTVec3.h"

namespace KTZ {

class GameObject;

// What the kept-object code needs from the game's scripts, installed by the game.
struct KeptObjectHooks {
    // The first letter of a spawn point's direction ("U", "D", "L", "R"), 0 when it has none.
    std::function<char(GameObject* spawnPoint)> spawnDirection;
    // The scene's own player is being replaced by the kept one (it is queued for destruction).
    std::function<void(GameObject* player)> markReplaced;
    // The re-created player walks from `start` to `target` (its transform already stands at start).
    std::function<void(GameObject* player, const KTVec3& start, const KTVec3& target)> walkIn;
};

class DontDestroyOnLoad : public IBase {
public:
    KTZ_RTTI(DontDestroyOnLoad, IBase)

    // Adds `objectName` to the kept names unless it is there (insertion order kept).
    void KeepObject(const std::string& objectName);
    // spawnPoints[id] = object, replacing an earlier entry.
    void RegisterSpawnPoint(int id, GameObject* object);
    // Forgets the spawn-point table of the scene being left.
    void ForgetSpawnPoints() { spawnPoints.clear(); }

    // Every top-level object of the scene whose name is kept, written to
    // "GameData/Objects/<name>.arch" (replaced whole; a failed write is reported).
    void SaveKeptObjects();
    // After the new scene is read, before it is initialised: each kept object is made again from
    // its prefab at spawn point `spawnPointId` (0 never names one); a scene's own player (tag 1)
    // of a kept name gives way to it.
    void RestoreKeptObjects(int spawnPointId);

    std::vector<std::string> keptNames;
    std::map<int, GameObject*> spawnPoints; // not owned
    int currentSpawnId = 0;
    KeptObjectHooks hooks;
};

} // namespace KTZ
