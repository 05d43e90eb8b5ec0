// PlayerSaves.h
// The four save files under GameData/ and the title menu's actions on them. Progress is never lost:
// every file is written through a temporary file and a rename, the previous good file stays beside
// it as "<file>.bak", and a file that is missing or damaged is restored from that backup. A damaged
// file (not JSON, or a key of the wrong type) is reported once, naming the file and the key, and
// renamed aside to "<file>.damaged" so nothing the player had is overwritten.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "Core/KTZBase.h"

namespace KTZ {
class GameObject;
}

namespace Game {

inline constexpr const char* kPlayerDataFile = "GameData/playerdata.json";
inline constexpr const char* kObjectStateFile = "GameData/objectStateSaving.json";
inline constexpr const char* kQuestDataFile = "GameData/questData.json";
inline constexpr const char* kPlayerHealthFile = "GameData/playerHealth.json";

// The scene a first run (and Start with nothing to resume) goes to.
inline constexpr const char* kFirstGameplayScene = "map-00";

// "GameData/playerdata.json". Absent keys stay empty.
struct PlayerData {
    std::optional<std::map<std::string, int>> items;
    std::optional<std::string> savedScene;
    std::optional<int> savedSpawnId;
    std::optional<bool> cinematicEnded;
    std::optional<bool> spawning;
};
// "GameData/objectStateSaving.json".
struct ObjectStateData {
    std::optional<std::map<std::string, int>> saveObjects;
};
// "GameData/questData.json".
struct QuestData {
    std::optional<std::string> questData;
};
// "GameData/playerHealth.json".
struct HealthData {
    std::optional<float> health;
};

// Where a loaded save came from.
enum class SaveSource { Defaults, File, Backup };

// Each reads its file (or, failing that, the backup) into `out`, which is left empty for the
// defaults. Damage is reported and set aside as described above.
SaveSource LoadPlayerData(PlayerData& out);
SaveSource LoadObjectState(ObjectStateData& out);
SaveSource LoadQuestData(QuestData& out);
SaveSource LoadHealth(HealthData& out);

// Writes `document` to `path` (pretty-printed, four spaces), keeping the previous good file as the
// backup and creating GameData/ when it is missing. A failure is reported once per file and
// session; false then.
bool WriteSaveFile(const std::string& path, const KTZ::json& document);

// The player's progress as the movement script writes it.
void WritePlayerProgress(const std::string& savedScene, int savedSpawnId, bool cinematicEnded,
                         const std::map<std::string, int>& items, const std::map<std::string, int>& savedObjects,
                         const std::string& questData);
// {"health": health}, or the maximum when health is 0 or less.
void WriteHealth(float health, float maxHealth);

// Title menu actions. Each acts on the button's own SceneHandler and does nothing without one.
// New game: resets the four files and changes to the handler's scene.
void NewGameAction(KTZ::GameObject* button);
// Continue: resumes the saved scene at the saved spawn point (2 when none is saved); nothing when
// no scene is saved.
void ContinueAction(KTZ::GameObject* button);
// Start: "map-00" at the handler's spawn point, whatever the saved scene holds (an empty one, left
// by a quit before any exit was passed, included), so the title menu never dead-ends.
void StartAction(KTZ::GameObject* button);
// Quit: full health written, then the engine's quit flag.
void QuitAction(KTZ::GameObject* button);

} // namespace Game
