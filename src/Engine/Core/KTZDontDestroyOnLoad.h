// KTZDontDestroyOnLoad.h
// Objects kept across scene changes: written to their prefab files before a change and re-created
// at the spawn point afterwards.
#pragma once

#include "Core/KTZBase.h"

namespace KTZ {

class DontDestroyOnLoad : public IBase {
public:
    KTZ_RTTI(DontDestroyOnLoad, IBase)

    void SaveKeptObjects();
    void RestoreKeptObjects(int spawnPointId);
    // Forgets the spawn-point table of the scene being left.
    void ForgetSpawnPoints();
};

} // namespace KTZ
