#include "Core/KTZDontDestroyOnLoad.h"

namespace KTZ {

// Kept objects arrive with the player; until then there is nothing to keep.
void DontDestroyOnLoad::SaveKeptObjects() {}
void DontDestroyOnLoad::RestoreKeptObjects(int /*spawnPointId*/) {}
void DontDestroyOnLoad::ForgetSpawnPoints() {}

} // namespace KTZ
