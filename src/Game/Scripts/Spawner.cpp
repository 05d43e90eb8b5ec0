/*
 * Ties a spawn point's id and entry side to its object: the values come from JSON or the editor,
 * and OnCreate registers the object under the id held at that moment.
 */
#include "Game/Scripts/Spawner.h"

#include <imgui.h>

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

bool Spawner::Edit() {
    ImGui::InputInt("Spawn ID", &spawnId, 1, 100);
    static const char* const kTypes[] = {"Up", "Down", "Left", "Right"};
    // Compares first letters only, so a stored "Upper" highlights "Up".
    for (const char* type : kTypes)
        if (ImGui::Selectable(type, Direction() == type[0])) spawnType = type;
    return true;
}

} // namespace Game
