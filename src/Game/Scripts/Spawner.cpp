#include "Game/Scripts/Spawner.h"

#include "Core/KTZDontDestroyOnLoad.h"
#include "Core/KTZJsonRead.h"
#include "Core/KTZSystems.h"

namespace Game {

using namespace KTZ;

namespace {
constexpr size_t kMaxTypeLength = 11;
}

void Spawner::FromJson(const json& value) {
    spawnId = ReadInt(value, "SpawnID");
    spawnType = ReadString(value, "SpawnType").substr(0, kMaxTypeLength);
}

void Spawner::ToJson(json& value) {
    value["SpawnID"] = spawnId;
    value["SpawnType"] = spawnType;
}

void Spawner::OnCreate() {
    if (owner) GetSystem<DontDestroyOnLoad>()->RegisterSpawnPoint(spawnId, owner);
}

} // namespace Game
