// Spawner.h
// A spawn point: where a kept player enters the scene when a scene change names its id, and the
// side he walks in from ("Up", "Down", "Left", "Right"; only the first letter counts).
#pragma once

#include <string>

#include "Core/KTZLogicComp.h"

namespace Game {

class Spawner : public KTZ::LogicComp {
public:
    KTZ_RTTI(Spawner, LogicComp)

    // "SpawnID" (integer) and "SpawnType" (string, cut to 11 characters), both required.
    void FromJson(const KTZ::json& value) override;
    void ToJson(KTZ::json& value) override;
    bool Edit() override;
    // Registers its object as spawn point `spawnId`.
    void OnCreate() override;

    // The first letter of the type, 0 when it is empty.
    char Direction() const { return spawnType.empty() ? 0 : spawnType[0]; }

    int spawnId = 0;
    std::string spawnType;
};

} // namespace Game
